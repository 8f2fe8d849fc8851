#include "app_icon.h"

#include <QDirIterator>

QIcon AppIcon() {
  // The resources mirror the icon theme's folders, one per size; taking whatever is there keeps the
  // list of sizes in the build alone.
  QIcon icon;
  QDirIterator images(QStringLiteral(":/icons"), {QString::fromLatin1(kDesktopId) + ".png"},
                      QDir::Files, QDirIterator::Subdirectories);
  while (images.hasNext()) {
    icon.addFile(images.next());
  }
  return icon;
}
