/*
 * Binds UiCalls to the test's thread and gathers error reports in reports_, then closes UiCalls
 * before restoring the previous hook.
 */
#include "ui_thread_fixture.h"

#include "runtime/ui_calls.h"

void UiThreadTest::SetUp() {
  rt::UiCalls::Instance().BindToCurrentThread();
  previous_report_ =
      rt::SetErrorReport([this](const std::string& message) { reports_.push_back(message); });
}

void UiThreadTest::TearDown() {
  rt::UiCalls::Instance().Close();
  rt::SetErrorReport(std::move(previous_report_));
}
