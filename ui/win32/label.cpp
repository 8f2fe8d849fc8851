#include "child_window.h"
#include "native_controls.h"
#include "text.h"

namespace ui::win32 {
namespace {

// A STATIC whose size follows its text on one line. An ampersand marks an accelerator, as in
// any label, and is measured the way the control draws it.
class TWin32Label final : public TNativeControl<TLabel> {
 public:
  TWin32Label(TWin32Window& parent, const TControlLayout& layout)
      : TNativeControl(parent, {WC_STATICW, SS_LEFTNOWORDWRAP}, layout.Bounds) {
    SetCaption(rt::String(layout.Caption));
  }

  rt::String Caption() const override { return FromWide(WindowText(window_.Handle())); }

  void SetCaption(const rt::String& caption) override {
    const std::wstring text = ToWide(caption);
    SetWindowTextW(window_.Handle(), text.c_str());
    FitToText(text);
  }

 private:
  void FitToText(const std::wstring& text) {
    const HWND hwnd = window_.Handle();
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old_font = SelectObject(dc, window_.Font());
    RECT extent{};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);  // an empty caption keeps a line's height
    SelectObject(dc, old_font);
    ReleaseDC(hwnd, dc);
    SetWindowPos(hwnd, nullptr, 0, 0, extent.right, metrics.tmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
};

}  // namespace

std::unique_ptr<TLabel> NewLabel(TWin32Window& parent, const TControlLayout& layout) {
  return std::make_unique<TWin32Label>(parent, layout);
}

}  // namespace ui::win32
