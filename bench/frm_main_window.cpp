// Our program as the start-up benchmark launches it: the steps of the program's entry, taken
// from the entry itself (ui/qt/program_start.h), except that the window is shown until its first
// frame instead of running the message loop, and the process then reports and ends.
#include "first_frame.h"
#include "startup_report.h"
#include "uFrmMain.h"
#include "ui/qt/program_start.h"
#include "ui/qt/qt_controls.h"
#include "ui/toolkit.h"

int main(int argc, char* argv[]) {
  const auto main_entry = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> first_frame;
  ui::qt::RunPrepared(argc, argv, [&first_frame] {
    const auto FrmMain = ui::TForm::CreateForm<TFrmMain>();
    first_frame = ShowUntilFirstFrame(*ui::qt::Widget(*FrmMain));
    return 0;
  });
  return PrintStartUpReport(main_entry, first_frame);
}
