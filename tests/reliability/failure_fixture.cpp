#include "failure_fixture.h"

#include <chrono>
#include <stdexcept>

#include "frm_main_probe.h"
#include "ui/toolkit.h"
#include "watchdog.h"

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

QStringList FailureFixture::Reports() const {
  QStringList texts;
  for (const std::string& text : boxes_.Texts())
    texts << QString::fromStdString(text);
  return texts;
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
