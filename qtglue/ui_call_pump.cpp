#include "ui_call_pump.h"

#include <QAbstractEventDispatcher>

#include "runtime/ui_calls.h"

UiCallPump::UiCallPump() {
  auto& calls = rt::UiCalls::Instance();
  calls.BindToCurrentThread();
  auto* dispatcher = QAbstractEventDispatcher::instance();
  // wakeUp is thread-safe, and cheaper than a posted event: it only makes the loop go round.
  calls.SetWakeUp([dispatcher] { dispatcher->wakeUp(); });
  // RunPending never throws: failures go to the error report.
  const auto run_pending = [] { rt::UiCalls::Instance().RunPending(); };
  connect(dispatcher, &QAbstractEventDispatcher::awake, this, run_pending);
  connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, run_pending);
}

UiCallPump::~UiCallPump() {
  rt::UiCalls::Instance().Close();
}
