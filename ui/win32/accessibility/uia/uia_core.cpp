#include "uia_core.h"

#include <utility>

#include "uia_core_for_tests.h"

namespace ui::win32::uia {
namespace {

struct TFunctions {
  TReturnRawElementProvider return_provider = nullptr;
  THostProviderFromHwnd host_provider = nullptr;
  TRaiseAutomationEvent raise_event = nullptr;
  TRaiseAutomationPropertyChangedEvent raise_property = nullptr;
  TClientsAreListening listening = nullptr;
  TDisconnectProvider disconnect = nullptr;
  TRaiseNotificationEvent raise_notification = nullptr;
};

template <class T>
void Resolve(HMODULE module, const char* name, T& function) {
  // GetProcAddress's FARPROC is cast to the documented signature in uia_declarations.h.
  function =
      module ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Loaded once, on first use, and never unloaded: providers handed out may outlive any owner.
const TFunctions& Functions() {
  static const TFunctions functions = [] {
    TFunctions f;
    const HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
    Resolve(module, "UiaReturnRawElementProvider", f.return_provider);
    Resolve(module, "UiaHostProviderFromHwnd", f.host_provider);
    Resolve(module, "UiaRaiseAutomationEvent", f.raise_event);
    Resolve(module, "UiaRaiseAutomationPropertyChangedEvent", f.raise_property);
    Resolve(module, "UiaClientsAreListening", f.listening);
    Resolve(module, "UiaDisconnectProvider", f.disconnect);
    Resolve(module, "UiaRaiseNotificationEvent", f.raise_notification);
    return f;
  }();
  return functions;
}

for_tests::TRaiseObserver& Observer() {
  static for_tests::TRaiseObserver observer;
  return observer;
}

bool& ClientPlayedByTest() {
  static bool listening = false;
  return listening;
}

}  // namespace

bool Available() {
  return Functions().return_provider != nullptr;
}

LRESULT ReturnRawElementProvider(HWND window, WPARAM wparam, LPARAM lparam,
                                 IRawElementProviderSimple* provider) {
  const auto function = Functions().return_provider;
  return function ? function(window, wparam, lparam, provider) : 0;
}

IRawElementProviderSimple* HostProviderOf(HWND window) {
  IRawElementProviderSimple* host = nullptr;
  if (const auto function = Functions().host_provider; !function || FAILED(function(window, &host)))
    return nullptr;
  return host;
}

bool ClientsAreListening() {
  if (ClientPlayedByTest())
    return true;
  const TFunctions& f = Functions();
  if (!f.raise_event && !f.raise_property)
    return false;
  return !f.listening || f.listening();
}

void RaiseEvent(IRawElementProviderSimple* element, EVENTID event) {
  if (Observer())
    Observer()(element, event, nullptr);
  if (const auto function = Functions().raise_event)
    function(element, event);
}

void RaisePropertyChanged(IRawElementProviderSimple* element, PROPERTYID property,
                          const VARIANT& new_value) {
  if (Observer())
    Observer()(element, property, &new_value);
  // The old value is not kept; VT_EMPTY says so, as documented.
  if (const auto function = Functions().raise_property)
    function(element, property, VARIANT{}, new_value);
}

bool NotificationsAvailable() {
  return Functions().raise_notification != nullptr;
}

void RaiseNotification(IRawElementProviderSimple* element, const std::wstring& text) {
  VARIANT value{};
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // The same activity each time: a newer announcement replaces one not yet spoken.
  BSTR activity = SysAllocString(L"Calvendra.Progress");
  if (Observer())
    Observer()(element, kNotificationEventId, &value);
  if (const auto function = Functions().raise_notification; function && value.bstrVal && activity)
    function(element, NotificationKind_Other, NotificationProcessing_ImportantMostRecent,
             value.bstrVal, activity);
  SysFreeString(activity);
  VariantClear(&value);
}

void Disconnect(IRawElementProviderSimple* element) {
  if (const auto function = Functions().disconnect)
    function(element);
}

void for_tests::SetClientListening(bool listening) {
  ClientPlayedByTest() = listening;
}

void for_tests::ObserveRaises(TRaiseObserver observer) {
  Observer() = std::move(observer);
}

}  // namespace ui::win32::uia
