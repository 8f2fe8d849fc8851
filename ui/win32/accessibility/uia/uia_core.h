#pragma once

#include <windows.h>

#include <string>

#include "uia_declarations.h"

// The calls into uiautomationcore.dll that a provider makes, resolved at run time (the DLL may be
// missing, and this toolchain has no import library for it). Each answers as documented when
// the function is there, and as if no client were listening when it is not. UI thread only.
namespace ui::win32::uia {

// Whether a window can hand out a provider at all (UiaReturnRawElementProvider is there).
bool Available();
LRESULT ReturnRawElementProvider(HWND window, WPARAM wparam, LPARAM lparam,
                                 IRawElementProviderSimple* provider);
// The provider that describes the window itself; null without one.
IRawElementProviderSimple* HostProviderOf(HWND window);
// Whether raising an event is worth its cost: UiaClientsAreListening's answer, true when that
// function is missing but the raising ones are there, and true while a test plays a client that
// listens; a test that only observes changes nothing here (uia_core_for_tests.h).
bool ClientsAreListening();
void RaiseEvent(IRawElementProviderSimple* element, EVENTID event);
void RaisePropertyChanged(IRawElementProviderSimple* element, PROPERTYID property,
                          const VARIANT& new_value);
// Whether the system tells readers notifications (UiaRaiseNotificationEvent, Windows 10 1709 and
// later), which RaiseNotification then raises.
bool NotificationsAvailable();
// `text` for readers to speak now, in place of what they were saying of the same activity.
void RaiseNotification(IRawElementProviderSimple* element, const std::wstring& text);
// Lets UI Automation go of every reference it holds to `element`.
void Disconnect(IRawElementProviderSimple* element);

}  // namespace ui::win32::uia
