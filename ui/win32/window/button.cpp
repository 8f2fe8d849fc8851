#include "child_window.h"
#include "native_controls.h"
#include "text.h"
#include "ui/reported.h"

namespace ui::win32 {
namespace {

// A push button, never the cancel button of its window, and its default button while it has the
// focus (TWin32Window answers so): Enter then presses it, as Space does.
class TWin32Button final : public TNativeControl<TButton> {
 public:
  TWin32Button(TWin32Window& parent, const TControlLayout& layout)
      : TNativeControl(parent, {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON}, layout.Bounds,
                       ToWide(layout.Caption)),
        parent_(parent) {
    window_.SetHandler([this](UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
      if (message != kReflectedCommand || HIWORD(wparam) != BN_CLICKED)
        return std::nullopt;
      RunReported(OnClick);
      return 0;
    });
  }

  rt::String Caption() const override { return FromWide(WindowText(window_.Handle())); }

  // The window's work starts when a button is disabled and ends when it is enabled again.
  void SetEnabled(bool enabled) override {
    if (enabled == Enabled())
      return;
    TNativeControl::SetEnabled(enabled);
    parent_.ButtonEnabledChanged(enabled);
  }

  void Click() override {
    // The system would deliver no press to a disabled button either.
    if (Enabled())
      SendMessageW(window_.Handle(), BM_CLICK, 0, 0);
  }

 private:
  TWin32Window& parent_;
};

}  // namespace

std::unique_ptr<TButton> NewButton(TWin32Window& parent, const TControlLayout& layout) {
  return std::make_unique<TWin32Button>(parent, layout);
}

}  // namespace ui::win32
