/*
 * Sends the live-region event only when notifications are unavailable or the control yields no
 * host provider, so one call never uses both channels.
 */
#include "announcement.h"

#include "uia/uia_core.h"

namespace ui::win32 {

void Announce(HWND control, const std::wstring& text) {
  if (uia::NotificationsAvailable()) {
    if (uia::IRawElementProviderSimple* host = uia::HostProviderOf(control)) {
      uia::RaiseNotification(host, text);
      host->Release();
      return;
    }
  }
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace ui::win32
