/*
 * Answers UI Automation about one grid cell. The provider stores just its place and a counted
 * reference to the grid's provider, and reads text, focus and selection afresh at each call.
 * Host() is the gate to that data: it is null once the grid has let go or has shrunk past the
 * cell. Current(), Text() and Name() use it unchecked, so a call has to pass the connection check
 * before it reaches them. Siblings and headers are fetched through grid_, whose map keeps one
 * provider for each place.
 */
#include "grid_automation_cell.h"

#include "runtime/conversions.h"
#include "ui/win32/accessibility/grid_on_screen.h"
#include "ui/win32/accessibility/msaa/grid_accessible.h"
#include "uia_core.h"

namespace ui::win32 {

// Meant for TGridAutomation::CellProvider, which has checked the place and notes the result in its
// map. Called from elsewhere, it could give one cell two providers.
TComRef<TGridAutomationCell> TGridAutomationCell::Create(TGridAutomation& grid, TCell cell) {
  return TComRef<TGridAutomationCell>(new TGridAutomationCell(grid, cell));
}

TGridAutomationCell::TGridAutomationCell(TGridAutomation& grid, TCell cell)
    : grid_(&grid), cell_(cell) {
  // A client may keep a cell longer than anything else keeps the grid's provider; this reference
  // lets later calls, and the destructor, still reach it.
  grid.AddRef();  // held by grid_
}

TGridAutomationCell::~TGridAutomationCell() {
  // The body runs before grid_ is released, so the map still exists even when this cell holds the
  // last reference to the grid's provider.
  grid_->Forget(cell_, this);
}

// What a cell offers depends on its place, which is fixed for life, so the answer for an id does
// not change, as COM requires. GetPatternProvider asks here too, which keeps these conditions in
// one place.
void* TGridAutomationCell::Find(REFIID id) {
  if (id == uia::kIidRawElementProviderSimple)
    return static_cast<uia::IRawElementProviderSimple*>(this);
  if (id == uia::kIidRawElementProviderFragment)
    return static_cast<uia::IRawElementProviderFragment*>(this);
  if (id == uia::kIidGridItemProvider && InRows())
    return static_cast<uia::IGridItemProvider*>(this);
  if (id == uia::kIidTableItemProvider && InRows())
    return static_cast<uia::ITableItemProvider*>(this);
  if (id == uia::kIidSelectionItemProvider && !Fixed())
    return static_cast<uia::ISelectionItemProvider*>(this);
  if (id == uia::kIidValueProvider)
    return static_cast<uia::IValueProvider*>(this);
  return nullptr;
}

const TGridAutomationHost* TGridAutomationCell::Host() const {
  const TGridAutomationHost* host = grid_->Host();
  if (!host)
    return nullptr;
  const TGridView& view = host->Contents.View;
  // Checked at each call because the grid can shrink after the provider was made: cell {2, 20}
  // gets null once 10 rows are left. Negative places need no check, as CellProvider refuses them.
  return cell_.Col < view.Cols && cell_.Row < view.Rows ? host : nullptr;
}

// Needs a non-null Host().
bool TGridAutomationCell::Current() const {
  const TGridCursor& cursor = Host()->Contents.Cursor;
  return cursor.HasCurrent() && cursor.Current() == cell_;
}

// Cells lie row by row: with 5 columns, {2, 3} is at 3 * 5 + 2 = 17. The cast comes before the
// multiplication, so the product is not limited to int. `cell` must be inside the grid, and the
// reference points into the lent contents, so it is for use at once.
const rt::String& TGridAutomationCell::Text(TCell cell) const {
  const TGridContents& grid = Host()->Contents;
  return grid.Cells[static_cast<std::size_t>(cell.Row) * grid.View.Cols + cell.Col];
}

// The text; for an empty cell its column's header and its row, e.g. "Sum, row 3".
rt::String TGridAutomationCell::Name() const {
  const rt::String& text = Text(cell_);
  if (!text.empty())
    return text;
  // The grid's own row number, header row counted, so a cell that says "row 3" answers 2 from
  // get_Row.
  const rt::String row = u"row " + rt::IntToStr(cell_.Row);
  // The conditional makes a temporary string, which the reference keeps alive to the end of the
  // function. An empty cell in row 0 has no header above it and is called "row 0".
  const rt::String& header = cell_.Row > 0 ? Text({cell_.Col, 0}) : rt::String();
  return header.empty() ? row : header + u", " + row;
}

void TGridAutomationCell::RaiseTextChanged() {
  if (!Connected())
    return;
  // One change of text is raised as two properties, because they can differ: an emptied cell has
  // the value "" but a name like "Sum, row 3".
  VARIANT value{};
  if (SUCCEEDED(SetText(value, Name())))
    uia::RaisePropertyChanged(this, uia::kNamePropertyId, value);
  // Frees the name and resets the variant, so that it can be filled again; the last VariantClear
  // does the same for the value.
  VariantClear(&value);
  if (SUCCEEDED(SetText(value, Text(cell_))))
    uia::RaisePropertyChanged(this, uia::kValueValuePropertyId, value);
  VariantClear(&value);
}

// The same flags as the grid's provider, so calls to cells follow the same COM threading and reach
// the contents on the same terms.
HRESULT TGridAutomationCell::get_ProviderOptions(uia::ProviderOptions* options) {
  if (const HRESULT status = BeginCall(options, Connection()); FAILED(status))
    return status;
  *options = static_cast<uia::ProviderOptions>(uia::ProviderOptions_ServerSideProvider |
                                               uia::ProviderOptions_UseComThreading);
  return S_OK;
}

HRESULT TGridAutomationCell::GetPatternProvider(uia::PATTERNID pattern, IUnknown** provider) {
  if (const HRESULT status = BeginCall(provider, Connection()); FAILED(status))
    return status;
  // Find gives null for a pattern that this cell does not offer, and the answer is then S_OK with
  // no provider.
  void* offered = nullptr;
  switch (pattern) {
    case uia::kGridItemPatternId:
      offered = Find(uia::kIidGridItemProvider);
      break;
    case uia::kTableItemPatternId:
      offered = Find(uia::kIidTableItemProvider);
      break;
    case uia::kSelectionItemPatternId:
      offered = Find(uia::kIidSelectionItemProvider);
      break;
    case uia::kValuePatternId:
      offered = Find(uia::kIidValueProvider);
      break;
  }
  if (offered) {
    *provider = static_cast<IUnknown*>(offered);
    // Find takes no reference, so the client's is added here.
    AddRef();
  }
  return S_OK;
}

HRESULT TGridAutomationCell::GetPropertyValue(uia::PROPERTYID property, VARIANT* value) {
  if (const HRESULT status = BeginCall(value, Connection()); FAILED(status))
    return status;
  const TGridContents& grid = Host()->Contents;
  switch (property) {
    case uia::kControlTypePropertyId:
      SetInt(*value, Fixed() ? uia::kHeaderItemControlTypeId : uia::kDataItemControlTypeId);
      break;
    case uia::kNamePropertyId:
      // Returns SetText's own status, since making the string can fail where the numbers and flags
      // cannot.
      return SetText(*value, Name());
    case uia::kIsKeyboardFocusablePropertyId:
      SetBool(*value, !Fixed());
      break;
    case uia::kHasKeyboardFocusPropertyId:
      // Both are needed: the cursor keeps its current cell while another window has the focus.
      SetBool(*value, grid_->Focused() && Current());
      break;
    case uia::kIsEnabledPropertyId:
      SetBool(*value, IsWindowEnabled(grid.Window));
      break;
    case uia::kIsOffscreenPropertyId:
      // Tells of scrolling within the grid, not of other windows that may cover it.
      SetBool(*value, !grid.View.Shown(cell_));
      break;
  }
  return S_OK;
}

// None: a cell lives inside the grid's window, which the grid's provider stands for.
HRESULT TGridAutomationCell::get_HostRawElementProvider(uia::IRawElementProviderSimple** host) {
  return BeginCall(host, Connection());
}

// `T` selects which of the grid's interfaces the pointer converts to, and the client owns the
// added reference. Callers run BeginCall on `out` first.
template <class T>
HRESULT TGridAutomationCell::HandOutGrid(T** out) {
  grid_->AddRef();
  *out = grid_.get();
  return S_OK;
}

// Up to the grid, or on to the cell before or after this one, row by row.
HRESULT TGridAutomationCell::Navigate(uia::NavigateDirection direction,
                                      uia::IRawElementProviderFragment** element) {
  if (const HRESULT status = BeginCall(element, Connection()); FAILED(status))
    return status;
  const int cols = Host()->Contents.View.Cols;
  // Places become one running number, so that a step crosses row ends: with 5 columns, {4, 2} is
  // 14, the next is 15, and that is {0, 3}.
  const int index = cell_.Row * cols + cell_.Col;
  int to = -1;
  switch (direction) {
    case uia::NavigateDirection_Parent:
      return HandOutGrid(element);
    case uia::NavigateDirection_NextSibling:
      to = index + 1;
      break;
    case uia::NavigateDirection_PreviousSibling:
      to = index - 1;
      break;
    default:
      return S_OK;  // a cell has no children
  }
  // The first cell has nothing before it (-1) and the last nothing after it (105 in a grid of 5 by
  // 21); S_OK without an element says so.
  if (to < 0 || to >= cols * Host()->Contents.View.Rows)
    return S_OK;
  // `cols` cannot be 0 here, because the connection check has found this cell's column inside the
  // grid. The reference then passes to the client.
  TComRef<TGridAutomationCell> sibling = grid_->CellProvider({to % cols, to / cols});
  *element = sibling.release();
  return S_OK;
}

// UI Automation's mark for "the grid's, then" and the cell's id, as MSAA readers know it.
HRESULT TGridAutomationCell::GetRuntimeId(SAFEARRAY** id) {
  if (const HRESULT status = BeginCall(id, Connection()); FAILED(status))
    return status;
  *id = SafeArrayCreateVector(VT_I4, 0, 2);
  if (!*id)
    return E_OUTOFMEMORY;
  // UI Automation puts the root's runtime id in place of the first part, so the second has to be
  // unique just within this grid.
  const LONG parts[] = {uia::kUiaAppendRuntimeId, CellChildId(cell_, Host()->Contents.View.Cols)};
  for (LONG index = 0; index < 2; ++index)
    SafeArrayPutElement(*id, &index, const_cast<LONG*>(&parts[index]));
  return S_OK;
}

// A cell scrolled out of sight is nowhere: an empty rectangle.
HRESULT TGridAutomationCell::get_BoundingRectangle(uia::UiaRect* rect) {
  if (const HRESULT status = BeginCall(rect, Connection()); FAILED(status))
    return status;
  if (const auto place = CellOnScreen(Host()->Contents, cell_))
    *rect = UiaRectOf(*place);
  return S_OK;
}

HRESULT TGridAutomationCell::GetEmbeddedFragmentRoots(SAFEARRAY** roots) {
  return BeginCall(roots, Connection());
}

// The grid takes the focus, and the cell becomes current; a fixed cell never does.
HRESULT TGridAutomationCell::SetFocus() {
  if (!Connected())
    return uia::kElementNotAvailable;
  // Refused before anything moves, so the focus stays where it was.
  if (Fixed())
    return uia::kInvalidOperation;
  // Connected() has just held, so Host() is not null.
  const TGridAutomationHost& host = *Host();
  ::SetFocus(host.Contents.Window);
  host.MakeCurrent(cell_);
  return S_OK;
}

HRESULT TGridAutomationCell::get_FragmentRoot(uia::IRawElementProviderFragmentRoot** root) {
  if (const HRESULT status = BeginCall(root, Connection()); FAILED(status))
    return status;
  return HandOutGrid(root);
}

// The reverse of GetItem's shift: grid row 1 answers 0. The header row would give -1, but Find
// offers this interface only where InRows() holds.
HRESULT TGridAutomationCell::get_Row(int* row) {
  if (const HRESULT status = BeginCall(row, Connection()); FAILED(status))
    return status;
  *row = cell_.Row - 1;
  return S_OK;
}

HRESULT TGridAutomationCell::get_Column(int* column) {
  if (const HRESULT status = BeginCall(column, Connection()); FAILED(status))
    return status;
  *column = cell_.Col;
  return S_OK;
}

// No cell is merged with others, so both spans are always 1.
HRESULT TGridAutomationCell::get_RowSpan(int* span) {
  if (const HRESULT status = BeginCall(span, Connection()); FAILED(status))
    return status;
  *span = 1;
  return S_OK;
}

HRESULT TGridAutomationCell::get_ColumnSpan(int* span) {
  if (const HRESULT status = BeginCall(span, Connection()); FAILED(status))
    return status;
  *span = 1;
  return S_OK;
}

HRESULT TGridAutomationCell::get_ContainingGrid(uia::IRawElementProviderSimple** grid) {
  if (const HRESULT status = BeginCall(grid, Connection()); FAILED(status))
    return status;
  return HandOutGrid(grid);
}

// Without a header the client gets an empty array, not an error, and `header` is ignored.
HRESULT TGridAutomationCell::Headers(bool has_header, TCell header, SAFEARRAY** out) {
  if (const HRESULT status = BeginCall(out, Connection()); FAILED(status))
    return status;
  return grid_->Providers(has_header ? std::vector<TCell>{header} : std::vector<TCell>{}, out);
}

// A normal cell's row header is the row's first cell, its number.
HRESULT TGridAutomationCell::GetRowHeaderItems(SAFEARRAY** headers) {
  // {2, 3} has {0, 3}. A cell in column 0 has none, as it would be its own header.
  return Headers(cell_.Col > 0, {0, cell_.Row}, headers);
}

// Every cell in the rows has its column's header; the corner is the row numbers'.
HRESULT TGridAutomationCell::GetColumnHeaderItems(SAFEARRAY** headers) {
  // {2, 3} has {2, 0}, and the row number {0, 3} has the corner {0, 0}.
  return Headers(true, {cell_.Col, 0}, headers);
}

// Goes through the grid's own callback, so the cursor is changed by the grid and not from here.
// Unlike SetFocus, it leaves the keyboard focus alone.
HRESULT TGridAutomationCell::Select() {
  if (!Connected())
    return uia::kElementNotAvailable;
  Host()->MakeCurrent(cell_);
  return S_OK;
}

// A client cannot extend the range. Asking for a cell already in it succeeds, since nothing has to
// change; any other is an invalid operation.
HRESULT TGridAutomationCell::AddToSelection() {
  if (!Connected())
    return uia::kElementNotAvailable;
  return Host()->Contents.Cursor.IsSelected(cell_) ? S_OK : uia::kInvalidOperation;
}

// The mirror of AddToSelection: success if the cell is already out of the range, refusal if it is
// in it.
HRESULT TGridAutomationCell::RemoveFromSelection() {
  if (!Connected())
    return uia::kElementNotAvailable;
  return Host()->Contents.Cursor.IsSelected(cell_) ? uia::kInvalidOperation : S_OK;
}

HRESULT TGridAutomationCell::get_IsSelected(BOOL* selected) {
  if (const HRESULT status = BeginCall(selected, Connection()); FAILED(status))
    return status;
  *selected = Host()->Contents.Cursor.IsSelected(cell_);
  return S_OK;
}

HRESULT TGridAutomationCell::get_SelectionContainer(uia::IRawElementProviderSimple** container) {
  if (const HRESULT status = BeginCall(container, Connection()); FAILED(status))
    return status;
  return HandOutGrid(container);
}

// Nothing in the grid is edited, by the user or by a client.
HRESULT TGridAutomationCell::SetValue(LPCWSTR) {
  return Connected() ? uia::kElementNotEnabled : uia::kElementNotAvailable;
}

// The bare text, empty for an empty cell, where Name() would make one up. The client frees the
// string; null counts as a failed allocation, not as empty text.
HRESULT TGridAutomationCell::get_Value(BSTR* value) {
  if (const HRESULT status = BeginCall(value, Connection()); FAILED(status))
    return status;
  *value = AllocText(Text(cell_));
  return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT TGridAutomationCell::get_IsReadOnly(BOOL* read_only) {
  if (const HRESULT status = BeginCall(read_only, Connection()); FAILED(status))
    return status;
  *read_only = TRUE;
  return S_OK;
}

}  // namespace ui::win32
