#include "window.h"

#include <system_error>

#include "guarded.h"
#include "text.h"

namespace ui::win32 {
namespace {

HICON LoadAppIcon(int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                       GetSystemMetrics(width_metric),
                                       GetSystemMetrics(height_metric), LR_SHARED));
}

ATOM FormClass(WNDPROC window_proc) {
  static const ATOM atom = [window_proc] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    // The class icon is what the title bar and the taskbar button show, in both sizes.
    window_class.hIcon = LoadAppIcon(SM_CXICON, SM_CYICON);
    window_class.hIconSm = LoadAppIcon(SM_CXSMICON, SM_CYSMICON);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"CalvendraForm";
    return RegisterClassExW(&window_class);
  }();
  return atom;
}

[[noreturn]] void ThrowLastError(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

HFONT NewFont(const TFontLayout& font) {
  return CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, ToWide(font.Name).c_str());
}

// The state the process was started with (maximised or minimised when its starter asked for
// that), as the first Show of a program's main window takes it. This is what SW_SHOWDEFAULT
// means, read here because Wine's ShowWindow does not read it.
int StartUpShowState() {
  STARTUPINFOW start_up{};
  start_up.cb = sizeof start_up;
  GetStartupInfoW(&start_up);
  return start_up.dwFlags & STARTF_USESHOWWINDOW ? start_up.wShowWindow : SW_SHOWNORMAL;
}

}  // namespace

TWin32Window::TWin32Window(const TFormLayout& layout) : font_(NewFont(layout.Font)) {
  const ATOM window_class = FormClass(&TWin32Window::WindowProc);
  if (!window_class)
    ThrowLastError("cannot register the window class");
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT frame{0, 0, layout.ClientWidth, layout.ClientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  // No owner: the window has a taskbar button of its own.
  CreateWindowExW(0, MAKEINTATOM(window_class), ToWide(layout.Caption).c_str(), kStyle,
                  CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_)
    ThrowLastError("cannot create the window");
}

TWin32Window::~TWin32Window() {
  if (hwnd_)
    DestroyWindow(hwnd_);
}

rt::String TWin32Window::Caption() const {
  return FromWide(WindowText(hwnd_));
}

int TWin32Window::ClientWidth() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  return client.right;
}

int TWin32Window::ClientHeight() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  return client.bottom;
}

void TWin32Window::Show() {
  ShowWindow(hwnd_, shown_before_ ? SW_SHOW : StartUpShowState());
  shown_before_ = true;
}

void TWin32Window::Hide() {
  ShowWindow(hwnd_, SW_HIDE);
}

bool TWin32Window::Visible() const {
  return IsWindowVisible(hwnd_);
}

bool TWin32Window::IsForm(HWND window) {
  return static_cast<ATOM>(GetClassLongPtrW(window, GCW_ATOM)) ==
         FormClass(&TWin32Window::WindowProc);
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<TWin32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY && self) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  const auto by_default = [&] { return DefWindowProcW(hwnd, message, wparam, lparam); };
  if (!self)
    return by_default();
  return Guarded([&] { return self->Handle(message, wparam, lparam); }, by_default);
}

LRESULT TWin32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Ends the message loop and nothing else: the form hides and frees the window afterwards.
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      if (lparam != 0)
        return SendMessageW(reinterpret_cast<HWND>(lparam), kReflectedCommand, wparam, lparam);
      return 0;
    case WM_DRAWITEM:
      if (wparam != 0)  // from a control, not a menu
        return SendMessageW(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->hwndItem,
                            kReflectedDrawItem, wparam, lparam);
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus))
          focused_control_ = focus;
      }
      break;
    case WM_SETFOCUS:
      // The window itself takes no keys: the focus goes on to a control.
      FocusControl();
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void TWin32Window::FocusControl() {
  HWND control = focused_control_;
  if (!control || !IsWindow(control) || !IsChild(hwnd_, control) || !IsWindowEnabled(control))
    control = GetNextDlgTabItem(hwnd_, nullptr, FALSE);  // the first in tab order
  if (control)
    SetFocus(control);
}

}  // namespace ui::win32
