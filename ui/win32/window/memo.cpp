#include <algorithm>
#include <span>

#include "child_window.h"
#include "held_redraw.h"
#include "native_controls.h"
#include "text.h"
#include "ui/win32/accessibility/reader_name.h"

namespace ui::win32 {
namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

std::wstring JoinLines(std::span<const std::u16string_view> lines) {
  std::wstring text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0)
      text += kLineBreak;
    text += ToWide(lines[i]);
  }
  return text;
}

DWORD MemoStyle(TScrollBars scroll_bars) {
  // Word wrap: no ES_AUTOHSCROLL. (A horizontal scroll bar turns wrapping off in the edit
  // control itself; lines then scroll sideways.)
  constexpr DWORD kStyle = WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  return scroll_bars == TScrollBars::Both ? kStyle | WS_HSCROLL | WS_VSCROLL : kStyle;
}

bool IsTabKey(LPARAM message) {
  const auto* msg = reinterpret_cast<const MSG*>(message);
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_TAB;
}

// A multiline EDIT: Enter starts a new line, Tab moves the focus on, and no key reaches beyond it.
class TWin32Memo final : public TNativeControl<TMemo> {
 public:
  TWin32Memo(TWin32Window& parent, const TControlLayout& layout)
      : TNativeControl(parent, {WC_EDITW, MemoStyle(layout.ScrollBars), WS_EX_CLIENTEDGE},
                       layout.Bounds, JoinLines(layout.Lines)) {
    // No limit: by default an edit takes some 32,000 characters, which a long session of runs
    // would fill, and then every line added after would be lost.
    SendMessageW(window_.Handle(), EM_SETLIMITTEXT, 0, 0);
    // Its window text is what it holds; readers call it by the layout's name for it.
    SetReaderName(window_.Handle(), ToWide(layout.AccessibleName));
    window_.SetHandler([this](UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      if (message == WM_DESTROY)
        ClearReaderName(window_.Handle());
      if (message != WM_GETDLGCODE)
        return std::nullopt;
      // The edit is asked without the key's message: an edit that sees one takes itself to be in
      // a dialog, and then answers Esc by posting WM_CLOSE to its parent, which would end the
      // program. Asked so, a multiline edit wants every key, and every key only edits its text.
      const LRESULT code = DefSubclassProc(window_.Handle(), message, 0, 0);
      if (!IsTabKey(lparam))
        return code;
      // Tab alone is left to the window, which moves the focus on.
      return code & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    });
  }

  // A memo destroyed before its window goes without the window's messages.
  ~TWin32Memo() override {
    if (window_.Handle())
      ClearReaderName(window_.Handle());
  }

  std::vector<rt::String> Lines() const override {
    const std::wstring text = WindowText(window_.Handle());
    std::vector<rt::String> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find(kLineBreak, start), text.size());
      lines.push_back(FromWide(std::wstring_view(text).substr(start, end - start)));
      start = end + kLineBreak.size();
    }
    return lines;
  }

  void Add(const rt::String& line) override {
    const HWND hwnd = window_.Handle();
    const std::wstring text = WindowText(hwnd);
    // The new line follows the last one; a text that ends with a line break has its last line
    // ended already.
    const bool ended = text.empty() || text.ends_with(kLineBreak);
    const std::wstring added = (ended ? L"" : std::wstring(kLineBreak)) + ToWide(line);
    const auto end = static_cast<WPARAM>(text.size());
    // The edit would redraw its text and both scroll bars as the line goes in, the bars twice;
    // held off, it only records where it scrolled to (the end), and the next paint draws it once.
    const THeldRedraw held(hwnd);
    SendMessageW(hwnd, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  }
};

}  // namespace

std::unique_ptr<TMemo> NewMemo(TWin32Window& parent, const TControlLayout& layout) {
  return std::make_unique<TWin32Memo>(parent, layout);
}

}  // namespace ui::win32
