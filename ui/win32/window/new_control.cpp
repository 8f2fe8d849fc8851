/*
 * Makes the Win32 toolkit's windows and controls behind the toolkit-neutral types, choosing each
 * control's maker by the layout's kind.
 */
#include <stdexcept>

#include "native_controls.h"
#include "ui/toolkit.h"
#include "window.h"

namespace ui {

std::unique_ptr<TWindow> NewWindow(const TFormLayout& layout) {
  return std::make_unique<win32::TWin32Window>(layout);
}

std::unique_ptr<TControl> NewControl(TWindow& parent, const TControlLayout& layout) {
  // A parent that is not a TWin32Window throws std::bad_cast here, before any control is made.
  auto& window = dynamic_cast<win32::TWin32Window&>(parent);
  switch (layout.Kind) {
    case TControlKind::Label:
      return win32::NewLabel(window, layout);
    case TControlKind::Memo:
      return win32::NewMemo(window, layout);
    case TControlKind::StringGrid:
      return win32::NewStringGrid(window, layout);
    case TControlKind::Button:
      return win32::NewButton(window, layout);
  }
  throw std::logic_error("a control of an unknown kind");
}

}  // namespace ui
