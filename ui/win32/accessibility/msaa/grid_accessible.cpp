#include "grid_accessible.h"

#include "child_id_enum.h"
#include "ui/win32/accessibility/com_answers.h"
#include "ui/win32/accessibility/grid_on_screen.h"
#include "ui/win32/window/text.h"

namespace ui::win32 {
namespace {

TCell CellOf(LONG index, int cols) {
  return {static_cast<int>(index % cols), static_cast<int>(index / cols)};
}

}  // namespace

LONG CellChildId(TCell cell, int cols) {
  return cell.Row * cols + cell.Col + 1;
}

// The grid's own reference: COM's references keep the object, but no longer the grid.
void TGridAccessible::TDisconnect::operator()(TGridAccessible* object) const {
  object->grid_.reset();
  object->Release();
}

TGridAccessible::TPtr TGridAccessible::Create(const TGridContents& grid) {
  return TPtr(new TGridAccessible(grid));
}

void* TGridAccessible::Find(REFIID id) {
  if (id == __uuidof(IDispatch) || id == __uuidof(IAccessible))
    return static_cast<IAccessible*>(this);
  return nullptr;
}

HRESULT TGridAccessible::GetTypeInfoCount(UINT* count) {
  Cleared(count);
  return E_NOTIMPL;
}

HRESULT TGridAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  Cleared(info);
  return E_NOTIMPL;
}

HRESULT TGridAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT TGridAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                UINT*) {
  return E_NOTIMPL;
}

HRESULT TGridAccessible::Resolve(const VARIANT& child, std::optional<TCell>& cell) const {
  cell.reset();
  if (!grid_)
    return CO_E_OBJNOTCONNECTED;
  if (child.vt != VT_I4)
    return E_INVALIDARG;
  if (child.lVal == CHILDID_SELF)
    return S_OK;
  if (child.lVal < 1 || child.lVal > ChildCount())
    return E_INVALIDARG;
  cell = CellOf(child.lVal - 1, grid_->View.Cols);
  return S_OK;
}

HRESULT TGridAccessible::NotOffered(const VARIANT& child) const {
  std::optional<TCell> cell;
  const HRESULT status = Resolve(child, cell);
  return FAILED(status) ? status : DISP_E_MEMBERNOTFOUND;
}

// The window around the client area, as the system describes it.
HRESULT TGridAccessible::get_accParent(IDispatch** parent) {
  if (const HRESULT status = BeginCall(parent, Connection()); FAILED(status))
    return status;
  return AccessibleObjectFromWindow(grid_->Window, OBJID_WINDOW, __uuidof(IDispatch),
                                    reinterpret_cast<void**>(parent));
}

HRESULT TGridAccessible::get_accChildCount(LONG* count) {
  if (const HRESULT status = BeginCall(count, Connection()); FAILED(status))
    return status;
  *count = ChildCount();
  return S_OK;
}

// The cells are simple elements: they have no object of their own.
HRESULT TGridAccessible::get_accChild(VARIANT child, IDispatch** object) {
  std::optional<TCell> cell;
  if (const HRESULT status = BeginCall(object, Resolve(child, cell)); FAILED(status))
    return status;
  return cell ? S_FALSE : E_INVALIDARG;
}

// A cell's name is its text; an empty cell has none. The table's is the grid's window text, which
// says what it holds.
HRESULT TGridAccessible::get_accName(VARIANT child, BSTR* name) {
  std::optional<TCell> cell;
  if (const HRESULT status = BeginCall(name, Resolve(child, cell)); FAILED(status))
    return status;
  const std::u16string text =
      cell ? grid_->Cells[static_cast<std::size_t>(cell->Row) * grid_->View.Cols + cell->Col]
           : FromWide(WindowText(grid_->Window));
  if (text.empty())
    return S_FALSE;
  *name = AllocText(text);
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT TGridAccessible::get_accValue(VARIANT child, BSTR* value) {
  return BeginCall(value, NotOffered(child));
}

HRESULT TGridAccessible::get_accDescription(VARIANT child, BSTR* description) {
  return BeginCall(description, NotOffered(child));
}

// The fixed row holds the columns' headers, the fixed column the rows'; the corner counts as a
// column header, as it names the column below it.
HRESULT TGridAccessible::get_accRole(VARIANT child, VARIANT* role) {
  std::optional<TCell> cell;
  if (const HRESULT status = BeginCall(role, Resolve(child, cell)); FAILED(status))
    return status;
  LONG id = ROLE_SYSTEM_TABLE;
  if (cell)
    id = cell->Row == 0   ? ROLE_SYSTEM_COLUMNHEADER
         : cell->Col == 0 ? ROLE_SYSTEM_ROWHEADER
                          : ROLE_SYSTEM_CELL;
  SetInt(*role, id);
  return S_OK;
}

LONG TGridAccessible::CellState(TCell cell) const {
  const TGridCursor& cursor = grid_->Cursor;
  LONG state = STATE_SYSTEM_READONLY;  // no cell is edited
  if (!grid_->View.Shown(cell))
    state |= STATE_SYSTEM_OFFSCREEN;
  if (cell.Col == 0 || cell.Row == 0)
    return state;  // fixed cells are never current nor selected
  state |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
  if (cursor.IsSelected(cell))
    state |= STATE_SYSTEM_SELECTED;
  if (Focused() && cursor.HasCurrent() && cursor.Current() == cell)
    state |= STATE_SYSTEM_FOCUSED;
  return state;
}

HRESULT TGridAccessible::get_accState(VARIANT child, VARIANT* state) {
  std::optional<TCell> cell;
  if (const HRESULT status = BeginCall(state, Resolve(child, cell)); FAILED(status))
    return status;
  if (cell) {
    SetInt(*state, CellState(*cell));
    return S_OK;
  }
  const HWND window = grid_->Window;
  LONG table = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_READONLY;
  if (Focused())
    table |= STATE_SYSTEM_FOCUSED;
  if (!IsWindowVisible(window))
    table |= STATE_SYSTEM_INVISIBLE;
  if (!IsWindowEnabled(window))
    table |= STATE_SYSTEM_UNAVAILABLE;
  SetInt(*state, table);
  return S_OK;
}

HRESULT TGridAccessible::get_accHelp(VARIANT child, BSTR* help) {
  return BeginCall(help, NotOffered(child));
}

HRESULT TGridAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
  return Cleared(file) && Cleared(topic) ? NotOffered(child) : E_POINTER;
}

HRESULT TGridAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return BeginCall(shortcut, NotOffered(child));
}

// The current cell while the grid has the focus; nothing while it has not.
HRESULT TGridAccessible::get_accFocus(VARIANT* child) {
  if (const HRESULT status = BeginCall(child, Connection()); FAILED(status))
    return status;
  if (!Focused())
    return S_FALSE;
  const TGridCursor& cursor = grid_->Cursor;
  SetInt(*child,
         cursor.HasCurrent() ? CellChildId(cursor.Current(), grid_->View.Cols) : CHILDID_SELF);
  return S_OK;
}

std::vector<LONG> TGridAccessible::SelectedChildren() const {
  const TGridCursor& cursor = grid_->Cursor;
  if (!cursor.HasCurrent())
    return {};
  const auto [top_left, bottom_right] = cursor.Selection();
  std::vector<LONG> children;
  for (int row = top_left.Row; row <= bottom_right.Row; ++row) {
    for (int col = top_left.Col; col <= bottom_right.Col; ++col)
      children.push_back(CellChildId({col, row}, grid_->View.Cols));
  }
  return children;
}

// The selected cells, row by row, as MSAA hands them out: nothing (VT_EMPTY) for none, the
// child's id for one, an enumerator of the ids for several. Whether the grid has the focus does
// not matter: its selection stays while another control has it, as the cells' states say.
HRESULT TGridAccessible::get_accSelection(VARIANT* children) {
  if (const HRESULT status = BeginCall(children, Connection()); FAILED(status))
    return status;
  std::vector<LONG> selected = SelectedChildren();
  if (selected.empty())
    return S_FALSE;
  if (selected.size() == 1) {
    SetInt(*children, selected.front());
    return S_OK;
  }
  children->vt = VT_UNKNOWN;
  children->punkVal = TChildIdEnum::Create(std::move(selected));
  return S_OK;
}

HRESULT TGridAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return BeginCall(action, NotOffered(child));
}

HRESULT TGridAccessible::accSelect(LONG, VARIANT child) {
  return NotOffered(child);
}

// In screen coordinates: the table is the client area, where the cells are painted (the border
// and the scroll bars are the window's, which the system describes), a cell the rectangle it is
// painted in. A cell scrolled out of sight is nowhere.
HRESULT TGridAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                     VARIANT child) {
  if (!Cleared(left) || !Cleared(top) || !Cleared(width) || !Cleared(height))
    return E_POINTER;
  std::optional<TCell> cell;
  if (const HRESULT status = Resolve(child, cell); FAILED(status))
    return status;
  const std::optional<RECT> place = cell ? CellOnScreen(*grid_, *cell) : TableOnScreen(*grid_);
  if (!place)
    return S_FALSE;
  const RECT& rect = *place;
  *left = rect.left;
  *top = rect.top;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return S_OK;
}

std::optional<TCell> TGridAccessible::CellBeside(TCell cell, LONG direction) const {
  const TGridView& view = grid_->View;
  const LONG index = CellChildId(cell, view.Cols) - 1;
  TCell to = cell;
  switch (direction) {
    case NAVDIR_LEFT:
      --to.Col;
      break;
    case NAVDIR_RIGHT:
      ++to.Col;
      break;
    case NAVDIR_UP:
      --to.Row;
      break;
    case NAVDIR_DOWN:
      ++to.Row;
      break;
    case NAVDIR_NEXT:
      to = CellOf(index + 1, view.Cols);
      break;
    case NAVDIR_PREVIOUS:
      to = CellOf(index - 1, view.Cols);  // a negative column before the first cell
      break;
    default:
      return std::nullopt;
  }
  if (to.Col < 0 || to.Row < 0 || to.Col >= view.Cols || to.Row >= view.Rows)
    return std::nullopt;
  return to;
}

// From the table to its first or last cell, from a cell to the one beside it. The table's own
// neighbours are the window's to tell.
HRESULT TGridAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  std::optional<TCell> cell;
  if (const HRESULT status = BeginCall(end, Resolve(start, cell)); FAILED(status))
    return status;
  const bool to_child = direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD;
  if (cell && to_child)
    return E_INVALIDARG;  // a cell has no children
  std::optional<LONG> target;
  if (cell) {
    if (const auto beside = CellBeside(*cell, direction))
      target = CellChildId(*beside, grid_->View.Cols);
  } else if (to_child && ChildCount() > 0) {
    target = direction == NAVDIR_FIRSTCHILD ? 1 : ChildCount();
  }
  if (!target)
    return S_FALSE;
  SetInt(*end, *target);
  return S_OK;
}

// A point on a cell names the cell; elsewhere in the client area (a grid line, the space below the
// last row) the table. The border and the scroll bars are outside it: nothing.
HRESULT TGridAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (const HRESULT status = BeginCall(child, Connection()); FAILED(status))
    return status;
  const auto hit = GridHitAt(*grid_, {x, y}, TableOnScreen(*grid_));
  if (!hit)
    return S_FALSE;
  SetInt(*child, hit->Cell ? CellChildId(*hit->Cell, grid_->View.Cols) : CHILDID_SELF);
  return S_OK;
}

HRESULT TGridAccessible::accDoDefaultAction(VARIANT child) {
  return NotOffered(child);
}

// Obsolete in MSAA, and nothing in the table is changed from outside.
HRESULT TGridAccessible::put_accName(VARIANT, BSTR) {
  return E_NOTIMPL;
}

HRESULT TGridAccessible::put_accValue(VARIANT, BSTR) {
  return E_NOTIMPL;
}

}  // namespace ui::win32
