#include <vector>

#include "child_window.h"
#include "held_redraw.h"
#include "native_controls.h"
#include "text.h"

namespace ui::win32 {
namespace {

// A STATIC whose size follows its text on one line, and which draws that text itself: each
// character at the place at which it was measured. The system's own drawing may set the
// characters that come from a fallback font (the Chinese ones, in a Latin font) further apart
// than it measures them, and so cut off the end of the text. As in the Qt label, the caption is
// shown as it is: an ampersand is not an accelerator mark.
class TWin32Label final : public TNativeControl<TLabel> {
 public:
  TWin32Label(TWin32Window& parent, const TControlLayout& layout)
      : TNativeControl(parent, {WC_STATICW, SS_OWNERDRAW}, layout.Bounds), parent_(parent) {
    window_.SetHandler([this](UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      switch (message) {
        case kReflectedDrawItem:
          Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
          return TRUE;
        case kDpiChanged:
          FitToText();  // in the font of the new dpi
          return 0;
      }
      return std::nullopt;
    });
    SetCaption(rt::String(layout.Caption));
  }

  rt::String Caption() const override { return FromWide(WindowText(window_.Handle())); }

  void SetCaption(const rt::String& caption) override {
    text_ = ToWide(caption);
    {
      // A STATIC draws itself as its text changes, here still at its old size.
      const THeldRedraw held(window_.Handle());
      SetWindowTextW(window_.Handle(), text_.c_str());
    }
    FitToText();
    parent_.LabelChanged();
  }

 private:
  // Measures every character in the label's font, and sizes the label to the whole line.
  void FitToText() {
    const HWND hwnd = window_.Handle();
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old_font = SelectObject(dc, window_.Font());
    std::vector<INT> ends(text_.size());  // where each character ends, from the line's start
    SIZE extent{};
    GetTextExtentExPointW(dc, text_.c_str(), static_cast<int>(text_.size()), 0, nullptr,
                          ends.data(), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);  // an empty caption keeps a line's height
    SelectObject(dc, old_font);
    ReleaseDC(hwnd, dc);
    advances_.assign(ends.size(), 0);
    for (std::size_t i = 0; i < ends.size(); ++i)
      advances_[i] = ends[i] - (i == 0 ? 0 : ends[i - 1]);
    // Left to itself, the resize would erase and paint what the label uncovers at once, inside
    // this call (which a worker may be waiting for): the label and what it covered are only
    // marked instead, and the next paint draws both, as it draws a new text of the same width.
    const HWND parent = GetParent(hwnd);
    RECT covered{};
    GetWindowRect(hwnd, &covered);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&covered), 2);
    SetWindowPos(hwnd, nullptr, 0, 0, extent.cx, metrics.tmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    RedrawWindow(parent, &covered, nullptr, RDW_INVALIDATE | RDW_ERASE);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }

  // On the parent's background and in its text colour, as the system draws a STATIC.
  void Draw(const DRAWITEMSTRUCT& item) const {
    const HDC dc = item.hDC;
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(item.hwndItem), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(item.hwndItem)));
    FillRect(dc, &item.rcItem, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    if (!IsWindowEnabled(item.hwndItem))
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ old_font = SelectObject(dc, window_.Font());
    ExtTextOutW(dc, item.rcItem.left, item.rcItem.top, 0, nullptr, text_.c_str(),
                static_cast<UINT>(text_.size()), advances_.data());
    SelectObject(dc, old_font);
  }

  TWin32Window& parent_;
  std::wstring text_;
  std::vector<INT> advances_;  // of each character of text_, as measured
};

}  // namespace

std::unique_ptr<TLabel> NewLabel(TWin32Window& parent, const TControlLayout& layout) {
  return std::make_unique<TWin32Label>(parent, layout);
}

}  // namespace ui::win32
