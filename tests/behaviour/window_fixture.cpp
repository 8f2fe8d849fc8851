/*
 * Builds the pump, window and watch in the order they depend on each other, and routes each press
 * of the start button through the watch so that its effects are recorded.
 */
#include "window_fixture.h"

#include <gtest/gtest.h>

#include "frm_main_probe.h"
#include "ui/test_driver.h"

namespace {

// Generous: the last window's threads are back as soon as the toolkit has a moment for them.
constexpr std::chrono::seconds kThreadsBackLimit{10};

}  // namespace

WindowFixture::WindowFixture() : pump_(std::make_unique<ui::TUiCallPump>()) {
  EXPECT_TRUE(toolkit_driver::AwaitRoomForThreads(WorkerCount, kThreadsBackLimit))
      << "no room for the window's workers: the last test's threads have not come back";
  window_ = ui::TForm::CreateForm<TFrmMain>();
  watch_ = std::make_unique<WindowWatch>(*window_, WindowWatch::Pacing::kEveryWorkerTakesPart);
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
  // Opened before the press, so that rows handed out because of it count towards the new run.
  watch_->StartRun();
  PressButton();
}

void WindowFixture::PressButton() {
  window_->btnWork->Click();
  // The click changes controls directly, without a call that would trigger the watch, so it must
  // look now.
  watch_->Look();
}

void WindowFixture::Close() {
  window_.reset();
}

void WindowFixture::DropPump() {
  pump_.reset();
}
