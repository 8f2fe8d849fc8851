/*
 * Owns a shown window with its call pump and watch, and starts runs by clicking the button. The
 * pump is created before the window and dropped after it.
 */
#include "window_fixture.h"

#include <QPushButton>
#include <QTest>
#include <chrono>

#include "frm_main_probe.h"
#include "ui/qt/qt_controls.h"
#include "watchdog.h"

WindowFixture::WindowFixture()
    : pump_(std::make_unique<ui::TUiCallPump>()), window_(ui::TForm::CreateForm<TFrmMain>()) {
  watch_ = std::make_unique<WindowWatch>(*window_);
  window_->Show();
}

WindowFixture::~WindowFixture() {
  if (window_)
    Close();
  DropPump();
}

TCountThread* WindowFixture::Worker(int index) const {
  return TFrmMainProbe::Worker(*window_, index);
}

bool WindowFixture::AllWorkersIdle() const {
  for (int i = 0; i < WorkerCount; ++i) {
    if (Worker(i)->AllowedCount)
      return false;
  }
  return true;
}

void WindowFixture::Start() {
  // The run is recorded before the click, so that what the click sets off counts towards it.
  watch_->StartRun();
  PressButton();
}

void WindowFixture::PressButton() {
  QTest::mouseClick(ui::qt::Widget(*window_->btnWork), Qt::LeftButton);
}

void WindowFixture::Close() {
  // Lives until after the reset, so it covers the whole destruction.
  const Watchdog watchdog("closing the window", std::chrono::seconds(30));
  window_.reset();
}

void WindowFixture::DropPump() {
  pump_.reset();
}
