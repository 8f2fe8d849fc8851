#include "window.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <iterator>
#include <system_error>
#include <utility>

#include "guarded.h"
#include "system_function.h"
#include "text.h"
#include "ui/win32/accessibility/announcement.h"
#include "work_area.h"

namespace ui::win32 {
namespace {

ATOM FormClass(WNDPROC window_proc) {
  static const ATOM atom = [window_proc] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    // No class icon: each window has icons of the sizes that its dpi asks for.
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

HFONT NewFont(const std::wstring& name, int height) {
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, name.c_str());
}

// The application's icon in the size of two system metrics at `dpi`. The icon group holds several
// sizes; where none is the size asked for (40 pixels at 120 dpi, 56 at 168), the next larger one
// is scaled down, which stays sharp, where LoadImage would stretch the nearest, often a smaller
// one. That call is in the common controls of version 6, which the manifest asks for; without
// them, LoadImage it is.
HICON LoadAppIcon(int width_metric, int height_metric, int dpi) {
  static const auto load_scaled_down = SystemFunction<decltype(&LoadIconWithScaleDown)>(
      GetModuleHandleW(L"comctl32.dll"), "LoadIconWithScaleDown");
  const HINSTANCE program = GetModuleHandleW(nullptr);
  const int width = SystemMetric(width_metric, dpi);
  const int height = SystemMetric(height_metric, dpi);
  HICON icon = nullptr;
  if (load_scaled_down && SUCCEEDED(load_scaled_down(program, L"MAINICON", width, height, &icon)))
    return icon;
  return static_cast<HICON>(LoadImageW(program, L"MAINICON", IMAGE_ICON, width, height, 0));
}

// The state in which the main window first opens: maximised or minimised without activation when
// the process's starter asked for that, and normal whatever else it asked. Passing its request on
// as it stands would let a starter that asks for a hidden window leave the program running with
// no window to close.
int StartUpShowState() {
  STARTUPINFOW start_up{};
  start_up.cb = sizeof start_up;
  GetStartupInfoW(&start_up);
  const WORD asked = start_up.dwFlags & STARTF_USESHOWWINDOW ? start_up.wShowWindow : SW_SHOWNORMAL;
  return asked == SW_SHOWMAXIMIZED || asked == SW_SHOWMINNOACTIVE ? asked : SW_SHOWNORMAL;
}

}  // namespace

TWin32Window::TWin32Window(const TFormLayout& layout)
    : layout_client_{layout.ClientWidth, layout.ClientHeight},
      font_name_(ToWide(layout.Font.Name)),
      font_height_(layout.Font.Height) {
  const ATOM window_class = FormClass(&TWin32Window::WindowProc);
  if (!window_class)
    ThrowLastError("cannot register the window class");
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  SIZE size = WindowSizeFor(layout_client_, kStyle, 0, kLayoutDpi);
  // No owner: the window has a taskbar button of its own.
  CreateWindowExW(0, MAKEINTATOM(window_class), ToWide(layout.Caption).c_str(), kStyle,
                  CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (!hwnd_)
    ThrowLastError("cannot create the window");
  // Only now is the screen known, and with it the dpi; the controls are made after this.
  ScaleTo(WindowDpi(hwnd_));
  size = SizeAt(scale_.Dpi());
  // The system chose the place for the unscaled size: at a high dpi on a small screen the scaled
  // window could reach past the work area, under the taskbar or off the screen, so it is moved
  // back inside, at its full size, since the layout does not shrink.
  RECT place{};
  GetWindowRect(hwnd_, &place);
  place = PlacedInside({place.left, place.top, place.left + size.cx, place.top + size.cy},
                       WorkAreaOf(hwnd_));
  SetWindowPos(hwnd_, nullptr, place.left, place.top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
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
  return scale_.Unscaled(client.right);
}

int TWin32Window::ClientHeight() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  return scale_.Unscaled(client.bottom);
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

void TWin32Window::ButtonEnabledChanged(bool enabled) {
  if (announcements_.ButtonEnabled(enabled))
    AnnounceLabels();
}

void TWin32Window::LabelChanged() {
  if (announcements_.LabelChanged())
    AnnounceLabels();
}

// The labels are the window's STATIC controls; each is read by its window text.
void TWin32Window::AnnounceLabels() const {
  EnumChildWindows(
      hwnd_,
      [](HWND child, LPARAM) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(child, name, static_cast<int>(std::size(name)));
        if (CompareStringOrdinal(name, -1, WC_STATICW, -1, TRUE) == CSTR_EQUAL)
          Announce(child, WindowText(child));
        return TRUE;
      },
      0);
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
    if (!main_window_)
      main_window_ = hwnd;
  }
  auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY && self) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    if (main_window_ == hwnd)
      main_window_ = nullptr;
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
    case DM_GETDEFID:
      return DefaultButtonId();
    case WM_GETDPISCALEDSIZE:
      // The system would scale the frame with the client area, but the frame does not scale in
      // proportion (a caption's height is not), and the client area would come out off its size.
      *reinterpret_cast<SIZE*>(lparam) = SizeAt(static_cast<int>(wparam));
      return TRUE;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

SIZE TWin32Window::SizeAt(int dpi) const {
  const TDpiScale scale(dpi);
  return WindowSizeFor({scale.Scaled(layout_client_.cx), scale.Scaled(layout_client_.cy)},
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi);
}

// The font and the icons at `dpi`: a new font for the controls to take, and new icons in place
// of the old ones, which are freed as the window lets go of them.
void TWin32Window::ScaleTo(int dpi) {
  scale_ = TDpiScale(dpi);
  font_.reset(NewFont(font_name_, scale_.Scaled(font_height_)));
  // The large one for the taskbar and the task switcher, the small one for the caption.
  SetIcon(ICON_BIG, TIconPtr(LoadAppIcon(SM_CXICON, SM_CYICON, dpi)), large_icon_);
  SetIcon(ICON_SMALL, TIconPtr(LoadAppIcon(SM_CXSMICON, SM_CYSMICON, dpi)), small_icon_);
}

void TWin32Window::SetIcon(WPARAM which, TIconPtr icon, TIconPtr& held) {
  SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(icon.get()));
  held = std::move(icon);
}

// The window has moved to a screen of another dpi: everything is scaled again, from the layout's
// lengths rather than from the present ones, so that no rounding adds up on the way.
void TWin32Window::OnDpiChanged(int dpi, const RECT& suggested) {
  const TFontPtr old_font = std::move(font_);  // freed once no control uses it
  ScaleTo(dpi);
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, kDpiChanged, reinterpret_cast<WPARAM>(font_.get()), dpi);
  // The system's rectangle keeps the window where the user had it, on the new screen.
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The message loop's dialog navigation asks for the default button when Enter reaches no control
// that takes it, and presses that button. As in a dialog of the system, the default is the push
// button that has the focus; with the focus elsewhere there is none, and Enter presses nothing.
LRESULT TWin32Window::DefaultButtonId() const {
  const HWND focus = GetFocus();
  constexpr LRESULT kPushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
  if (!focus || !IsChild(hwnd_, focus) || !(SendMessageW(focus, WM_GETDLGCODE, 0, 0) & kPushButton))
    return 0;
  return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
}

void TWin32Window::FocusControl() {
  HWND control = focused_control_;
  if (!control || !IsWindow(control) || !IsChild(hwnd_, control) || !IsWindowEnabled(control))
    control = GetNextDlgTabItem(hwnd_, nullptr, FALSE);  // the first in tab order
  if (control)
    SetFocus(control);
}

}  // namespace ui::win32
