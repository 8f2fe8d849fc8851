// The program's entry on Qt: prepares the application, then runs the program (AppMain).
#include "ui/qt/program_start.h"
#include "ui/toolkit.h"

int main(int argc, char* argv[]) {
  return ui::qt::RunPrepared(argc, argv, ui::AppMain);
}
