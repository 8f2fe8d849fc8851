#include <windows.h>
// After windows.h, which it needs.
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "grid_class.h"
#include "grid_cursor.h"
#include "grid_painter.h"
#include "grid_view.h"
#include "ui/win32/accessibility/grid_readers.h"
#include "ui/win32/window/child_window.h"
#include "ui/win32/window/native_controls.h"
#include "ui/win32/window/text.h"

namespace ui::win32 {
namespace {

const wchar_t* GridClass() {
  // The grid's own class only names it: every message goes through the control's handler first,
  // and the rest to the default window procedure.
  static const ATOM atom = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kGridClassName;
    return RegisterClassExW(&window_class);
  }();
  return MAKEINTATOM(atom);
}

// Where one of the grid's keys moves the cursor from `from`; nullopt for any other key.
std::optional<TCell> KeyTarget(WPARAM key, TCell from, bool control, const TGridView& view) {
  switch (key) {
    case VK_LEFT:
      return TCell{from.Col - 1, from.Row};
    case VK_RIGHT:
      return TCell{from.Col + 1, from.Row};
    case VK_UP:
      return TCell{from.Col, from.Row - 1};
    case VK_DOWN:
      return TCell{from.Col, from.Row + 1};
    case VK_PRIOR:
      return TCell{from.Col, from.Row - view.PageRows()};
    case VK_NEXT:
      return TCell{from.Col, from.Row + view.PageRows()};
    case VK_HOME:
      return control ? TCell{1, 1} : TCell{1, from.Row};
    case VK_END:
      return control ? TCell{view.Cols - 1, view.Rows - 1} : TCell{view.Cols - 1, from.Row};
  }
  return std::nullopt;
}

// The first shown row or column after a scroll bar's request.
int ScrollTarget(WORD request, const SCROLLINFO& bar) {
  switch (request) {
    case SB_LINEUP:
      return bar.nPos - 1;
    case SB_LINEDOWN:
      return bar.nPos + 1;
    case SB_PAGEUP:
      return bar.nPos - static_cast<int>(bar.nPage);
    case SB_PAGEDOWN:
      return bar.nPos + static_cast<int>(bar.nPage);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return bar.nTrackPos;
    case SB_TOP:
      return bar.nMin;
    case SB_BOTTOM:
      return bar.nMax;
  }
  return bar.nPos;
}

// A bar over the normal columns (or rows) 1 to `count` - 1, of which `page` fit; the system hides
// it while they all fit.
void SetBar(HWND hwnd, int bar, int count, int page, int first_shown) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 1;
  info.nMax = std::max(1, count - 1);
  info.nPage = static_cast<UINT>(page);
  info.nPos = first_shown;
  SetScrollInfo(hwnd, bar, &info, TRUE);
}

// A grid of text cells of a class of our own: it stores the texts and paints them. Its fixed first
// row and column are painted like column headers; the current cell and a range of normal cells are
// chosen with the mouse and the keys; nothing is edited, and typing does nothing. Tab leaves it.
// Screen readers see it as a table of its cells, through MSAA (TGridAccessible) and UI Automation
// (TGridAutomation), and are told as its current cell, its selection and its texts change.
class TWin32StringGrid final : public TNativeControl<TStringGrid> {
 public:
  TWin32StringGrid(TWin32Window& parent, const TControlLayout& layout)
      // The window text, which the grid never shows, is what readers call the grid by.
      : TNativeControl(parent, {GridClass(), WS_TABSTOP | WS_BORDER | WS_HSCROLL | WS_VSCROLL},
                       layout.Bounds, ToWide(layout.AccessibleName)),
        font_(window_.Font()),
        readers_({{window_.Handle(), view_, cursor_, cells_},
                  [this](TCell cell) { MoveCursor(cell, false); }}) {
    OpenTheme();
    window_.SetHandler([this](UINT message, WPARAM wparam, LPARAM lparam) {
      return Handle(message, wparam, lparam);
    });
    ScaleCells();
  }

  int RowCount() const override { return view_.Rows; }
  int ColCount() const override { return view_.Cols; }
  void SetRowCount(int count) override { Resize(view_.Cols, count); }
  void SetColCount(int count) override { Resize(count, view_.Rows); }

  rt::String CellText(int col, int row) const override {
    return Inside({col, row}) ? cells_[Index({col, row})] : rt::String();
  }

  void SetCellText(int col, int row, const rt::String& text) override {
    if (!Inside({col, row}) || cells_[Index({col, row})] == text)
      return;
    cells_[Index({col, row})] = text;
    readers_.Notify(EVENT_OBJECT_NAMECHANGE, {col, row});
    if (view_.Shown({col, row})) {
      const TGridView::TRect area = view_.CellRect({col, row});
      const RECT rect{area.Left, area.Top, area.Right, area.Bottom};
      InvalidateRect(window_.Handle(), &rect, FALSE);
    }
  }

 private:
  bool Inside(TCell cell) const {
    return cell.Col >= 0 && cell.Row >= 0 && cell.Col < view_.Cols && cell.Row < view_.Rows;
  }
  std::size_t Index(TCell cell) const {
    return static_cast<std::size_t>(cell.Row) * view_.Cols + cell.Col;
  }

  std::optional<LRESULT> Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Resize(int cols, int rows);
  void Relayout();
  void Paint();
  void OnKey(WPARAM key);
  void OnScroll(int bar, WORD request);
  void OnButtonDown(LPARAM point, WPARAM keys);
  void MoveCursor(TCell cell, bool extend);
  void NotifyFocus() const {
    if (cursor_.HasCurrent() && GetFocus() == window_.Handle())
      readers_.Notify(EVENT_OBJECT_FOCUS, cursor_.Current());
  }
  void ScaleCells();
  void OpenTheme() { theme_.reset(OpenThemeData(window_.Handle(), L"HEADER")); }

  struct TThemeClose {
    void operator()(HTHEME theme) const { CloseThemeData(theme); }
  };

  TGridView view_;
  TGridCursor cursor_;
  std::vector<rt::String> cells_;
  std::unique_ptr<std::remove_pointer_t<HTHEME>, TThemeClose> theme_;
  HFONT font_;
  bool dragging_ = false;
  bool relayout_running_ = false;
  // After the texts, the cursor and the view, which the readers read, so that they let go of them
  // before they are destroyed.
  TGridReaders readers_;
};

std::optional<LRESULT> TWin32StringGrid::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;  // not Tab: it moves the focus on
    case WM_CHAR:
      return 0;  // no cell is edited, and typing moves nothing
    case WM_KEYDOWN:
      OnKey(wparam);
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(lparam, wparam);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        if (const auto cell = view_.NearestNormalCell(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)))
          MoveCursor(*cell, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_)
        ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      return 0;
    case WM_MOUSEWHEEL:
      view_.TopRow -= GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA * 3;
      Relayout();
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wparam));
      return 0;
    case WM_SETFOCUS:
      InvalidateRect(window_.Handle(), nullptr, FALSE);  // the focus rectangle comes
      NotifyFocus();  // a reader reads the cell, not just the table
      return std::nullopt;
    case WM_KILLFOCUS:
      InvalidateRect(window_.Handle(), nullptr, FALSE);  // the focus rectangle goes
      return std::nullopt;
    case WM_GETOBJECT:
    case kGetGridAutomation:
      return readers_.Answer(message, wparam, lparam);
    case WM_DESTROY:
      readers_.Disconnect();
      return std::nullopt;
    case WM_SIZE:
      Relayout();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam))
        InvalidateRect(window_.Handle(), nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_THEMECHANGED:
      OpenTheme();
      InvalidateRect(window_.Handle(), nullptr, FALSE);
      return 0;
    case kDpiChanged:
      ScaleCells();
      return 0;
  }
  return std::nullopt;
}

// The cells' default size at the grid's dpi; every cell has it.
void TWin32StringGrid::ScaleCells() {
  view_.ColWidth = window_.Scale().Scaled(TGridView::kDefaultColWidth);
  view_.RowHeight = window_.Scale().Scaled(TGridView::kDefaultRowHeight);
  Relayout();
}

void TWin32StringGrid::Resize(int cols, int rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  std::vector<rt::String> cells(static_cast<std::size_t>(cols) * rows);
  for (int row = 0; row < std::min(rows, view_.Rows); ++row) {
    for (int col = 0; col < std::min(cols, view_.Cols); ++col)
      cells[static_cast<std::size_t>(row) * cols + col] = std::move(cells_[Index({col, row})]);
  }
  cells_ = std::move(cells);
  view_.Cols = cols;
  view_.Rows = rows;
  cursor_.Resize(cols, rows);
  readers_.NotifyReorder();
  Relayout();
}

void TWin32StringGrid::Relayout() {
  // Showing or hiding a scroll bar resizes the client area, which may change what fits: settle
  // it here, once, rather than in the nested WM_SIZE.
  if (relayout_running_)
    return;
  relayout_running_ = true;
  const HWND hwnd = window_.Handle();
  for (int pass = 0; pass < 3; ++pass) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool settled =
        pass > 0 && client.right == view_.ClientWidth && client.bottom == view_.ClientHeight;
    view_.ClientWidth = client.right;
    view_.ClientHeight = client.bottom;
    view_.LeftCol = std::clamp(view_.LeftCol, 1, view_.MaxLeftCol());
    view_.TopRow = std::clamp(view_.TopRow, 1, view_.MaxTopRow());
    if (settled)
      break;
    SetBar(hwnd, SB_HORZ, view_.Cols, view_.PageCols(), view_.LeftCol);
    SetBar(hwnd, SB_VERT, view_.Rows, view_.PageRows(), view_.TopRow);
  }
  relayout_running_ = false;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void TWin32StringGrid::Paint() {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(window_.Handle(), &paint);
  const bool focused = GetFocus() == window_.Handle();
  PaintGrid(dc, {view_, cursor_, cells_, theme_.get(), font_, window_.Scale(), focused},
            paint.rcPaint);
  EndPaint(window_.Handle(), &paint);
}

void TWin32StringGrid::OnKey(WPARAM key) {
  if (!cursor_.HasCurrent())
    return;
  const bool extend = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const TCell from = extend ? cursor_.FarCorner() : cursor_.Current();
  if (const auto target = KeyTarget(key, from, control, view_))
    MoveCursor(*target, extend);
}

void TWin32StringGrid::OnScroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window_.Handle(), bar, &info);
  (bar == SB_VERT ? view_.TopRow : view_.LeftCol) = ScrollTarget(request, info);
  Relayout();
}

void TWin32StringGrid::OnButtonDown(LPARAM point, WPARAM keys) {
  SetFocus(window_.Handle());
  const auto cell = view_.CellAt(GET_X_LPARAM(point), GET_Y_LPARAM(point));
  if (!cell || cell->Col == 0 || cell->Row == 0)
    return;  // fixed cells are never current nor selected
  MoveCursor(*cell, (keys & MK_SHIFT) != 0);
  SetCapture(window_.Handle());
  dragging_ = true;
}

void TWin32StringGrid::MoveCursor(TCell cell, bool extend) {
  const TCell current = cursor_.Current();
  const TCell far_corner = cursor_.FarCorner();
  cursor_.MoveTo(cell, extend);
  // The corner that moved comes into sight.
  view_.LeftCol = view_.LeftColShowing(cursor_.FarCorner().Col);
  view_.TopRow = view_.TopRowShowing(cursor_.FarCorner().Row);
  Relayout();
  // Readers are told once the cells are where they will be read. The selection first, then the
  // focus, which is what a reader reads out.
  if (cursor_.FarCorner() != far_corner || cursor_.Current() != current) {
    if (extend) {
      readers_.NotifySelectionWithin(cursor_.FarCorner());
    } else {
      readers_.Notify(EVENT_OBJECT_SELECTION, cursor_.Current());
    }
  }
  if (cursor_.Current() != current)
    NotifyFocus();
}

}  // namespace

std::unique_ptr<TStringGrid> NewStringGrid(TWin32Window& parent, const TControlLayout& layout) {
  return std::make_unique<TWin32StringGrid>(parent, layout);
}

}  // namespace ui::win32
