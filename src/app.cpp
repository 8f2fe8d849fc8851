// The program: creates the main window, shows it and runs the message loop until the window is
// closed. The toolkit's entry point prepares the application first, then calls AppMain.
#include <cstdlib>

#include "uFrmMain.h"
#include "ui/reported.h"
#include "ui/toolkit.h"

int ui::AppMain() {
  ui::TFormPtr<TFrmMain> FrmMain;
  ui::RunReported([&FrmMain] { FrmMain = ui::TForm::CreateForm<TFrmMain>(); });
  if (!FrmMain)
    return EXIT_FAILURE;  // no window to run: the failure that prevented it has been reported
  FrmMain->Show();
  return ui::RunMessageLoop();
}
