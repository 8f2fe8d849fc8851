/*
 * Runs the real main window with a chosen failure in it. The grid wrapper passes cell reads and
 * writes on to the window's own grid, but throws at the first matching access to one cell. The
 * fixture builds the window, puts the wrapper in its path on request and destroys the window.
 */
#include "failure_fixture.h"

#include <stdexcept>

#include "frm_main_probe.h"

rt::String FailingCellGrid::CellText(int col, int row) const {
  FailOnce(Access::kRead, col, row);
  return grid_.Cells(col, row);
}

void FailingCellGrid::SetCellText(int col, int row, const rt::String& text) {
  FailOnce(Access::kWrite, col, row);
  grid_.SetCells(col, row, text);
}

void FailingCellGrid::FailOnce(Access access, int col, int row) const {
  if (failed_ || access != access_ || col != col_ || row != row_)
    return;
  // Set before the throw, so the next access to this cell reaches the real grid.
  failed_ = true;
  throw std::runtime_error(access == Access::kRead ? "the cell cannot be read"
                                                   : "the cell cannot be written");
}

FailureFixture::FailureFixture()
    : window_(ui::TForm::CreateForm<TFrmMain>()), watch_(std::make_unique<WindowWatch>(*window_)) {}

FailureFixture::~FailureFixture() {
  if (window_)
    Close();
}

TCountThread* FailureFixture::Worker(int index) const {
  return TFrmMainProbe::Worker(*window_, index);
}

std::vector<TCountThread*> FailureFixture::ArmedWorkers() const {
  std::vector<TCountThread*> armed;
  for (int i = 0; i < WorkerCount; ++i) {
    // A slot is null when FormCreate failed before creating that worker.
    if (Worker(i) && Worker(i)->AllowedCount)
      armed.push_back(Worker(i));
  }
  return armed;
}

void FailureFixture::FailOnce(FailingCellGrid::Access access, int col, int row) {
  // The wrapper takes its reference from sgNums, so it must be built before sgNums is pointed at
  // it.
  failing_grid_ = std::make_unique<FailingCellGrid>(*window_->sgNums, access, col, row);
  window_->sgNums = failing_grid_.get();
}

void FailureFixture::Close() {
  window_.reset();
}
