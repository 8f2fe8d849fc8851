#pragma once

#include <QStringList>
#include <QTableWidgetItem>
#include <memory>
#include <vector>

#include "toolkit_driver.h"
#include "uFrmMain.h"
#include "ui/qt/qt_controls.h"
#include "ui/toolkit.h"
#include "window_watch.h"

// A task table cell whose text cannot be read the first time, as a control may fail.
class UnreadableCell : public QTableWidgetItem {
 public:
  explicit UnreadableCell(const QTableWidgetItem& cell) : QTableWidgetItem(cell) {}
  QVariant data(int role) const override;

 private:
  mutable bool failed_ = false;
};

// A task table cell whose text cannot be written the first time.
class UnwritableCell : public QTableWidgetItem {
 public:
  explicit UnwritableCell(const QTableWidgetItem& cell) : QTableWidgetItem(cell) {}
  void setData(int role, const QVariant& value) override;

 private:
  bool failed_ = false;
};

// The window with its pump, its error report and a watch, for one failure. The window is not
// shown: then nothing but the program reads the table (no painting does), so a cell that fails
// once fails in the program's own call.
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
  // Replaces the table's cell at (col, row) with a copy of it that fails as FailingCell does.
  template <class FailingCell>
  void Replace(int col, int row);

  WindowWatch& Watch() { return *watch_; }
  // The texts of the error boxes shown so far.
  QStringList Reports() const;

  // Destroys the window, bounded by a watchdog: the teardown must complete.
  void Close();

 private:
  toolkit_driver::TErrorBoxes boxes_;
  ui::TUiCallPump pump_;
  ui::TFormPtr<TFrmMain> window_;
  std::unique_ptr<WindowWatch> watch_;  // outlives the window: Close destroys it first
};

template <class FailingCell>
void FailureFixture::Replace(int col, int row) {
  auto* grid = ui::qt::Widget(*window_->sgNums);
  grid->setItem(row, col, new FailingCell(*grid->item(row, col)));  // the grid takes ownership
}
