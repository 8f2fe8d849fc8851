#include "uFrmMain.h"

TFrmMain::TFrmMain() {
  setWindowTitle(QStringLiteral("FrmMain Calvendra"));
  resize(680, 613);
}
