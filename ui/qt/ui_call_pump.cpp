// The calls onto the UI thread, served from Qt's event loop.
#include <QAbstractEventDispatcher>
#include <QObject>

#include "runtime/trace.h"
#include "runtime/ui_calls.h"
#include "ui/toolkit.h"

namespace ui {

// The connections to the dispatcher live as long as this object: none outlives the pump.
struct TUiCallPump::TState {
  QObject context;
};

// Qt's application object must exist already, and must outlive the pump.
TUiCallPump::TUiCallPump() : state_(std::make_unique<TState>()) {
  auto& calls = rt::UiCalls::Instance();
  calls.BindToCurrentThread();
  auto* dispatcher = QAbstractEventDispatcher::instance();
  // wakeUp is thread-safe, and cheaper than a posted event: it only makes the loop go round.
  calls.SetWakeUp([dispatcher] {
    dispatcher->wakeUp();
    return true;  // it cannot fail
  });
  // RunPending never throws: failures go to the error report. The loop is idle from the moment it
  // is about to block until it is awake again.
  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &state_->context, [] {
    rt::trace::Note(rt::trace::Kind::kIdleEnds);
    rt::UiCalls::Instance().RunPending();
  });
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &state_->context, [] {
    rt::UiCalls::Instance().RunPending();
    rt::trace::Note(rt::trace::Kind::kIdleBegins);
  });
}

TUiCallPump::~TUiCallPump() {
  rt::UiCalls::Instance().Close();
}

}  // namespace ui
