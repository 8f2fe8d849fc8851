#include "window_fixture.h"

#include "frm_main_probe.h"

WindowFixture::WindowFixture()
    : pump_(std::make_unique<ui::TUiCallPump>()), window_(ui::TForm::CreateForm<TFrmMain>()) {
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
  watch_->StartRun();
  PressButton();
}

void WindowFixture::PressButton() {
  window_->btnWork->Click();
  watch_->Look();
}

void WindowFixture::Close() {
  window_.reset();
}

void WindowFixture::DropPump() {
  pump_.reset();
}
