#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uFrmMain.h"
#include "ui/test_driver.h"
#include "ui/toolkit.h"
#include "window_watch.h"

// The task table as the window reaches it, with one cell that fails once, as a control may: the
// first read of its text, or the first write, raises std::runtime_error. Every other access goes
// to the window's own grid.
class FailingCellGrid final : public ui::TStringGrid {
 public:
  enum class Access { kRead, kWrite };

  FailingCellGrid(ui::TStringGrid& grid, Access access, int col, int row)
      : grid_(grid), access_(access), col_(col), row_(row) {}

  ui::TBounds Bounds() const override { return grid_.Bounds(); }
  bool Enabled() const override { return grid_.Enabled(); }
  void SetEnabled(bool enabled) override { grid_.SetEnabled(enabled); }
  bool Focused() const override { return grid_.Focused(); }
  int RowCount() const override { return grid_.RowCount(); }
  int ColCount() const override { return grid_.ColCount(); }
  void SetRowCount(int count) override { grid_.SetRowCount(count); }
  void SetColCount(int count) override { grid_.SetColCount(count); }

 private:
  rt::String CellText(int col, int row) const override;
  void SetCellText(int col, int row, const rt::String& text) override;

  // Counts one access of `access` to (col, row); throws if it is the one to fail.
  void FailOnce(Access access, int col, int row) const;

  ui::TStringGrid& grid_;
  const Access access_;
  const int col_;
  const int row_;
  mutable bool failed_ = false;  // UI thread only, like the grid
};

// The window with its pump, its error report and a watch, for one failure. The window is not
// shown unless a test shows it.
class FailureFixture {
 public:
  FailureFixture();
  ~FailureFixture();

  FailureFixture(const FailureFixture&) = delete;
  FailureFixture& operator=(const FailureFixture&) = delete;

  // Until Close.
  TFrmMain& Window() { return *window_; }
  TCountThread* Worker(int index) const;
  std::vector<TCountThread*> ArmedWorkers() const;
  // Makes the window reach its table through a FailingCellGrid, whose cell (col, row) fails
  // once as `access` says. Once only, before the window is closed.
  void FailOnce(FailingCellGrid::Access access, int col, int row);

  WindowWatch& Watch() { return *watch_; }
  // The texts of the error boxes shown so far.
  std::vector<std::string> Reports() const { return boxes_.Texts(); }

  // Destroys the window; test_main's watchdog bounds the teardown, which waits for every worker.
  void Close();

 private:
  toolkit_driver::TErrorBoxes boxes_;
  ui::TUiCallPump pump_;
  std::unique_ptr<FailingCellGrid> failing_grid_;  // outlives the window, which may reach it
  ui::TFormPtr<TFrmMain> window_;
  std::unique_ptr<WindowWatch> watch_;  // outlives the window: Close destroys it first
};
