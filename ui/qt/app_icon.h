// The program's icon, built from the images that the executable carries as Qt resources: the same
// PNG files that are installed into the desktop's icon theme and packed into the Windows .ico.
#pragma once

#include <QIcon>

// The name under which the desktop knows the program: its .desktop file, its icon in the theme and,
// on Wayland, the id that ties the window to both.
inline constexpr char kDesktopId[] = "org.calvendra.Calvendra";

// Every size of the icon. Call on the UI thread, once the application object exists.
QIcon AppIcon();
