#include "ui_call_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "runtime/ui_calls.h"

namespace {

const QEvent::Type kRunPendingCalls = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

UiCallPump::UiCallPump() {
  auto& calls = rt::UiCalls::Instance();
  calls.BindToCurrentThread();
  // postEvent is thread-safe and takes ownership of the event; Qt discards it with this object.
  calls.SetWakeUp([this] { QCoreApplication::postEvent(this, new QEvent(kRunPendingCalls)); });
  // The message loop's idle step: pending calls run before the UI thread goes to sleep.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [] { rt::UiCalls::Instance().RunPending(); });
}

UiCallPump::~UiCallPump() {
  rt::UiCalls::Instance().Close();
}

bool UiCallPump::event(QEvent* event) {
  if (event->type() != kRunPendingCalls)
    return QObject::event(event);
  rt::UiCalls::Instance().RunPending();  // never throws: failures go to the error report
  return true;
}
