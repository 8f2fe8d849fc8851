#include "failure_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <chrono>
#include <stdexcept>

#include "frm_main_probe.h"
#include "runtime/error_report.h"
#include "ui/toolkit.h"
#include "watchdog.h"

ErrorBoxes::ErrorBoxes() {
  ui::InstallErrorBox();
  // The box runs an event loop of its own, in which this timer goes on.
  connect(&poll_, &QTimer::timeout, this, &ErrorBoxes::CloseShown);
  poll_.start(5);
}

ErrorBoxes::~ErrorBoxes() {
  rt::SetErrorReport(nullptr);
}

void ErrorBoxes::CloseShown() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible())
    return;
  texts_ << box->text();
  box->done(QMessageBox::Ok);
}

QVariant UnreadableCell::data(int role) const {
  if (role == Qt::DisplayRole && !failed_) {
    failed_ = true;
    throw std::runtime_error("the cell cannot be read");
  }
  return QTableWidgetItem::data(role);
}

void UnwritableCell::setData(int role, const QVariant& value) {
  if (role == Qt::DisplayRole && !failed_) {
    failed_ = true;
    throw std::runtime_error("the cell cannot be written");
  }
  QTableWidgetItem::setData(role, value);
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
    if (Worker(i) && Worker(i)->AllowedCount)
      armed.push_back(Worker(i));
  }
  return armed;
}

void FailureFixture::Close() {
  const Watchdog watchdog("closing the window", std::chrono::seconds(30));
  window_.reset();
}
