#include "window_controls.h"

#include "ui/qt/qt_controls.h"

std::array<NamedControl, 5> Controls(TFrmMain& window) {
  using ui::qt::Widget;
  return {{{"lblProcess", window.lblProcess, Widget(*window.lblProcess)},
           {"memMsg", window.memMsg, Widget(*window.memMsg)},
           {"memInfo", window.memInfo, Widget(*window.memInfo)},
           {"sgNums", window.sgNums, Widget(*window.sgNums)},
           {"btnWork", window.btnWork, Widget(*window.btnWork)}}};
}
