/*
 * Routes readers' requests to the objects that answer them, and the grid's changes out as events.
 * A request creates the object it needs, which later requests share. Each change is raised as a
 * WinEvent whether or not an object exists; a cell or selection change also goes to the UI
 * Automation object once there is one.
 */
#include "grid_readers.h"

#include "grid_readers_for_tests.h"
#include "ui/win32/window/messages.h"
#include "uia/uia_core.h"

namespace ui::win32 {

std::optional<LRESULT> TGridReaders::Answer(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETOBJECT:
      // Object ids are signed 32-bit numbers; comparing the whole 64-bit lparam could miss them.
      if (static_cast<LONG>(lparam) == OBJID_CLIENT)
        return AnswerAccessibility(wparam);
      if (static_cast<LONG>(lparam) == uia::kUiaRootObjectId && uia::Available())
        return AnswerAutomation(wparam, lparam);
      return std::nullopt;  // the frame, the scroll bars: the system's
    case kGetGridAutomation:
      // A raw pointer means something only in this thread: nobody else gets one.
      if (InSendMessage())
        return 0;
      Automation().AddRef();
      // Cast to the interface first, since GridAutomationOf turns the number back into exactly
      // this pointer type.
      return reinterpret_cast<LRESULT>(static_cast<uia::IRawElementProviderSimple*>(&Automation()));
  }
  return std::nullopt;
}

void TGridReaders::Notify(DWORD event, TCell cell) const {
  const TGridContents& grid = host_.Contents;
  // With 5 columns, the cell at column 2, row 1 is child 1 * 5 + 2 + 1 = 8.
  NotifyWinEvent(event, grid.Window, OBJID_CLIENT, CellChildId(cell, grid.View.Cols));
  if (automation_)
    automation_->OnWinEvent(event, cell);
}

void TGridReaders::NotifySelectionWithin(TCell far_corner) const {
  NotifyWinEvent(EVENT_OBJECT_SELECTIONWITHIN, host_.Contents.Window, OBJID_CLIENT, CHILDID_SELF);
  if (automation_)
    automation_->OnWinEvent(EVENT_OBJECT_SELECTIONWITHIN, far_corner);
}

void TGridReaders::NotifyReorder() const {
  NotifyWinEvent(EVENT_OBJECT_REORDER, host_.Contents.Window, OBJID_CLIENT, CHILDID_SELF);
}

void TGridReaders::Disconnect() {
  accessible_.reset();
  automation_.reset();
}

LRESULT TGridReaders::AnswerAccessibility(WPARAM wparam) {
  if (!accessible_)
    accessible_ = TGridAccessible::Create(host_.Contents);
  // COM takes its own reference for the reader; `accessible_` keeps the grid's.
  return LresultFromObject(__uuidof(IAccessible), wparam, accessible_.get());
}

TGridAutomation& TGridReaders::Automation() {
  if (!automation_)
    automation_ = TGridAutomation::Create(host_);
  return *automation_;
}

LRESULT TGridReaders::AnswerAutomation(WPARAM wparam, LPARAM lparam) {
  return uia::ReturnRawElementProvider(host_.Contents.Window, wparam, lparam, &Automation());
}

uia::IRawElementProviderSimple* for_tests::GridAutomationOf(HWND grid) {
  DWORD_PTR provider = 0;
  // Sent from another thread, the message is answered with 0, which comes back as null too.
  if (!SendMessageTimeoutW(grid, kGetGridAutomation, 0, 0, SMTO_BLOCK, 1000, &provider))
    return nullptr;
  return reinterpret_cast<uia::IRawElementProviderSimple*>(provider);
}

}  // namespace ui::win32
