/*
 * Answers UI Automation's questions about the grid as a whole and makes providers for its cells on
 * demand. Most calls pass BeginCall with Connection(), which fails once host_ is empty, and then
 * read the lent contents directly. Cells go out through CellProvider, which finds or makes a
 * provider and notes it in the uncounted map cells_; a dying cell takes itself out through Forget.
 * OnWinEvent runs the other way, from the grid's events to UI Automation's. Places are kept as the
 * grid's own, header row included, and GetItem and get_RowCount take that row off.
 */
#include "grid_automation.h"

#include <algorithm>

#include "grid_automation_cell.h"
#include "ui/win32/accessibility/grid_on_screen.h"
#include "uia_core.h"

namespace ui::win32 {

// From edges to a corner and a size: left 10, top 20, right 110, bottom 50 become 10, 20, 100, 30.
uia::UiaRect UiaRectOf(const RECT& rect) {
  return {static_cast<double>(rect.left), static_cast<double>(rect.top),
          static_cast<double>(rect.right - rect.left), static_cast<double>(rect.bottom - rect.top)};
}

// The grid's own reference: COM's references keep the object, but no longer the grid. UI
// Automation lets go of the cells it was handed, then of the grid, and of the window's record.
void TGridAutomation::TDisconnect::operator()(TGridAutomation* object) const {
  // Read now, because the last step needs the window after host_ is gone.
  const HWND window = object->host_->Contents.Window;
  // Emptied before the disconnects, so that a client's call arriving while they run is refused by
  // Connection() instead of reading the grid.
  object->host_.reset();
  std::vector<TComRef<TGridAutomationCell>> cells;
  for (const auto& [place, cell] : object->cells_) {
    cell->AddRef();  // so that a disconnect that frees it leaves the map intact until the end
    cells.emplace_back(cell);
  }
  // Goes over the counted copy, not cells_, since a cell that dies erases its own map entry.
  for (const auto& cell : cells)
    uia::Disconnect(cell.get());
  uia::Disconnect(object);
  uia::ReturnRawElementProvider(window, 0, 0, nullptr);
  // Gives up the grid's reference. The cells in `cells` hold references to this object and are let
  // go when the function returns, so it is still there for their Forget calls.
  object->Release();
}

TGridAutomation::TPtr TGridAutomation::Create(TGridAutomationHost host) {
  return TPtr(new TGridAutomation(std::move(host)));
}

// Each cast yields the base that the caller will use; a bare `this` as void* would give one
// address for all six interfaces. No reference is taken here, so whoever hands the pointer out
// must add one.
void* TGridAutomation::Find(REFIID id) {
  if (id == uia::kIidRawElementProviderSimple)
    return static_cast<uia::IRawElementProviderSimple*>(this);
  if (id == uia::kIidRawElementProviderFragment)
    return static_cast<uia::IRawElementProviderFragment*>(this);
  if (id == uia::kIidRawElementProviderFragmentRoot)
    return static_cast<uia::IRawElementProviderFragmentRoot*>(this);
  if (id == uia::kIidGridProvider)
    return static_cast<uia::IGridProvider*>(this);
  if (id == uia::kIidTableProvider)
    return static_cast<uia::ITableProvider*>(this);
  if (id == uia::kIidSelectionProvider)
    return static_cast<uia::ISelectionProvider*>(this);
  return nullptr;
}

// Leaves early when nobody listens, which spares making a cell provider just for the event.
void TGridAutomation::OnWinEvent(DWORD event, TCell cell) {
  if (!host_ || !uia::ClientsAreListening())
    return;
  // This event concerns the whole grid, so `cell` is ignored and need not be a valid place.
  if (event == EVENT_OBJECT_SELECTIONWITHIN) {
    uia::RaiseEvent(this, uia::kSelectionInvalidatedEventId);
    return;
  }
  // Held until the event is raised: a provider made just for it goes again on return, unless a
  // client has taken a reference.
  const TComRef<TGridAutomationCell> provider = CellProvider(cell);
  if (!provider)
    return;
  switch (event) {
    case EVENT_OBJECT_FOCUS:
      uia::RaiseEvent(provider.get(), uia::kAutomationFocusChangedEventId);
      break;
    case EVENT_OBJECT_SELECTION:
      uia::RaiseEvent(provider.get(), uia::kElementSelectedEventId);
      break;
    case EVENT_OBJECT_NAMECHANGE:
      provider->RaiseTextChanged();
      break;
  }
}

TComRef<TGridAutomationCell> TGridAutomation::CellProvider(TCell cell) {
  if (!host_)
    return nullptr;
  const TGridView& view = host_->Contents.View;
  // The upper bounds are exclusive: with 5 columns and 21 rows, {4, 20} is the last cell and {5,
  // 0} gets null.
  if (cell.Col < 0 || cell.Row < 0 || cell.Col >= view.Cols || cell.Row >= view.Rows)
    return nullptr;
  // A place not seen before gets a null entry here, which is filled below. The key is row first,
  // the reverse of TCell's order.
  TGridAutomationCell*& known = cells_[{cell.Row, cell.Col}];
  if (known) {
    // The map holds no reference, so the caller's has to be added; TComRef takes it over and does
    // not add another.
    known->AddRef();
    return TComRef<TGridAutomationCell>(known);
  }
  TComRef<TGridAutomationCell> made = TGridAutomationCell::Create(*this, cell);
  // Just the address is noted; the new object's one reference goes to the caller. Counting it here
  // would keep each cell, and through it this object, alive for good.
  known = made.get();
  return made;
}

// Compares the pointer as well as the place, so that a dying provider cannot remove an entry that
// names another one.
void TGridAutomation::Forget(TCell cell, const TGridAutomationCell* provider) {
  const auto known = cells_.find({cell.Row, cell.Col});
  if (known != cells_.end() && known->second == provider)
    cells_.erase(known);
}

template <class T>
HRESULT TGridAutomation::HandOut(TCell cell, T** out) {
  // The local reference passes to the client through release(), so the client must release it.
  TComRef<TGridAutomationCell> provider = CellProvider(cell);
  if (!provider)
    return E_INVALIDARG;
  *out = static_cast<T*>(provider.release());
  return S_OK;
}

HRESULT TGridAutomation::Providers(const std::vector<TCell>& cells, SAFEARRAY** out) {
  *out = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(cells.size()));
  // No cells still make an array, of length zero; null means that the allocation failed.
  if (!*out)
    return E_OUTOFMEMORY;
  for (LONG index = 0; index < static_cast<LONG>(cells.size()); ++index) {
    // Lives for one turn of the loop, after which the array's reference keeps a newly made
    // provider. The cast goes through one named interface because the provider inherits IUnknown
    // by several paths.
    const TComRef<TGridAutomationCell> provider = CellProvider(cells[index]);
    // The array takes a reference of its own.
    IUnknown* element = static_cast<uia::IRawElementProviderSimple*>(provider.get());
    if (const HRESULT status = SafeArrayPutElement(*out, &index, element); FAILED(status)) {
      // Destroying the array also releases the providers already put in it, so a failure hands out
      // nothing.
      SafeArrayDestroy(*out);
      *out = nullptr;
      return status;
    }
  }
  return S_OK;
}

// UseComThreading makes UI Automation follow COM's apartment rules, so a provider made on a
// single-threaded apartment's thread is called on that thread. The contents and cells_ are read
// without locks and depend on this.
HRESULT TGridAutomation::get_ProviderOptions(uia::ProviderOptions* options) {
  if (const HRESULT status = BeginCall(options, Connection()); FAILED(status))
    return status;
  *options = static_cast<uia::ProviderOptions>(uia::ProviderOptions_ServerSideProvider |
                                               uia::ProviderOptions_UseComThreading);
  return S_OK;
}

HRESULT TGridAutomation::GetPatternProvider(uia::PATTERNID pattern, IUnknown** provider) {
  if (const HRESULT status = BeginCall(provider, Connection()); FAILED(status))
    return status;
  // Keeps the address of the chosen interface. Each of the three derives from IUnknown, so the
  // pointer can be read back as IUnknown below; an unlisted pattern leaves it null and still
  // answers S_OK.
  void* offered = nullptr;
  switch (pattern) {
    case uia::kGridPatternId:
      offered = static_cast<uia::IGridProvider*>(this);
      break;
    case uia::kTablePatternId:
      offered = static_cast<uia::ITableProvider*>(this);
      break;
    case uia::kSelectionPatternId:
      offered = static_cast<uia::ISelectionProvider*>(this);
      break;
  }
  if (offered) {
    *provider = static_cast<IUnknown*>(offered);
    AddRef();
  }
  return S_OK;
}

// The grid has no name of its own, as for MSAA readers; its window's provider may give one.
HRESULT TGridAutomation::GetPropertyValue(uia::PROPERTYID property, VARIANT* value) {
  if (const HRESULT status = BeginCall(value, Connection()); FAILED(status))
    return status;
  const HWND window = host_->Contents.Window;
  // A property not listed here answers S_OK with nothing set by this method.
  switch (property) {
    case uia::kControlTypePropertyId:
      SetInt(*value, uia::kDataGridControlTypeId);
      break;
    case uia::kIsKeyboardFocusablePropertyId:
      SetBool(*value, true);
      break;
    // The focus is on the current cell while the grid has it.
    case uia::kHasKeyboardFocusPropertyId:
      // With a current cell, that cell reports the focus instead, so the two do not both claim it.
      SetBool(*value, Focused() && !host_->Contents.Cursor.HasCurrent());
      break;
    case uia::kIsEnabledPropertyId:
      SetBool(*value, IsWindowEnabled(window));
      break;
  }
  return S_OK;
}

HRESULT TGridAutomation::get_HostRawElementProvider(uia::IRawElementProviderSimple** host) {
  if (const HRESULT status = BeginCall(host, Connection()); FAILED(status))
    return status;
  *host = uia::HostProviderOf(host_->Contents.Window);
  return S_OK;
}

// Down to the first or last cell; the grid's parent and siblings are its window's to tell.
HRESULT TGridAutomation::Navigate(uia::NavigateDirection direction,
                                  uia::IRawElementProviderFragment** element) {
  if (const HRESULT status = BeginCall(element, Connection()); FAILED(status))
    return status;
  const TGridView& view = host_->Contents.View;
  // Without this check an empty grid would ask for a cell such as {-1, -1} and answer
  // E_INVALIDARG, where having no child is a normal result.
  if (view.Cols == 0 || view.Rows == 0)
    return S_OK;
  if (direction == uia::NavigateDirection_FirstChild)
    return HandOut(TCell{0, 0}, element);
  // The children include the fixed cells, so the first is the corner {0, 0}; with 5 columns and 21
  // rows the last is {4, 20}.
  if (direction == uia::NavigateDirection_LastChild)
    return HandOut(TCell{view.Cols - 1, view.Rows - 1}, element);
  return S_OK;
}

// None: a fragment root in a window takes the window's, which UI Automation makes.
HRESULT TGridAutomation::GetRuntimeId(SAFEARRAY** id) {
  return BeginCall(id, Connection());
}

HRESULT TGridAutomation::get_BoundingRectangle(uia::UiaRect* rect) {
  if (const HRESULT status = BeginCall(rect, Connection()); FAILED(status))
    return status;
  *rect = UiaRectOf(GridOnScreen(host_->Contents));
  return S_OK;
}

HRESULT TGridAutomation::GetEmbeddedFragmentRoots(SAFEARRAY** roots) {
  return BeginCall(roots, Connection());
}

// Has no out parameter for BeginCall to check, so it tests host_ itself. The `::` below is needed,
// since this method hides the Win32 function of the same name.
HRESULT TGridAutomation::SetFocus() {
  if (!host_)
    return uia::kElementNotAvailable;
  ::SetFocus(host_->Contents.Window);
  return S_OK;
}

HRESULT TGridAutomation::get_FragmentRoot(uia::IRawElementProviderFragmentRoot** root) {
  if (const HRESULT status = BeginCall(root, Connection()); FAILED(status))
    return status;
  *root = this;
  // The pointer handed out is the client's to release, so it needs a reference of its own.
  AddRef();
  return S_OK;
}

// A cell at the point, else the grid if the point is on it.
HRESULT TGridAutomation::ElementProviderFromPoint(double x, double y,
                                                  uia::IRawElementProviderFragment** element) {
  if (const HRESULT status = BeginCall(element, Connection()); FAILED(status))
    return status;
  // The casts drop the fraction: 10.9 becomes pixel 10.
  const POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
  const auto hit = GridHitAt(host_->Contents, point, GridOnScreen(host_->Contents));
  if (!hit)
    return S_OK;
  // A hit without a cell is on the grid but beside its cells, and the grid itself is the answer.
  if (hit->Cell)
    return HandOut(*hit->Cell, element);
  *element = this;
  AddRef();
  return S_OK;
}

// The current cell while the grid has the focus.
HRESULT TGridAutomation::GetFocus(uia::IRawElementProviderFragment** element) {
  if (const HRESULT status = BeginCall(element, Connection()); FAILED(status))
    return status;
  const TGridCursor& cursor = host_->Contents.Cursor;
  // With the focus but no current cell nothing is handed out; GetPropertyValue then reports the
  // focus on the grid itself.
  if (!Focused() || !cursor.HasCurrent())
    return S_OK;
  return HandOut(cursor.Current(), element);
}

HRESULT TGridAutomation::GetItem(int row, int column, uia::IRawElementProviderSimple** item) {
  if (const HRESULT status = BeginCall(item, Connection()); FAILED(status))
    return status;
  // Checked before the shift: row -1 would become grid row 0, the header, and pass CellProvider's
  // bounds. Row 0 gives grid row 1; a bad column or too large a row is refused in HandOut.
  if (row < 0)
    return E_INVALIDARG;
  return HandOut(TCell{column, row + 1}, item);
}

// 21 grid rows give 20. The lower bound keeps a grid without rows at 0 instead of -1.
HRESULT TGridAutomation::get_RowCount(int* count) {
  if (const HRESULT status = BeginCall(count, Connection()); FAILED(status))
    return status;
  *count = std::max(host_->Contents.View.Rows - 1, 0);
  return S_OK;
}

// Not reduced, unlike the rows, because GetItem takes the grid's column as it is.
HRESULT TGridAutomation::get_ColumnCount(int* count) {
  if (const HRESULT status = BeginCall(count, Connection()); FAILED(status))
    return status;
  *count = host_->Contents.View.Cols;
  return S_OK;
}

HRESULT TGridAutomation::GetRowHeaders(SAFEARRAY** headers) {
  if (const HRESULT status = BeginCall(headers, Connection()); FAILED(status))
    return status;
  std::vector<TCell> cells;
  // Starts at 1 because the corner counts as a column header: 21 rows give {0, 1} to {0, 20}.
  for (int row = 1; row < host_->Contents.View.Rows; ++row)
    cells.push_back({0, row});
  return Providers(cells, headers);
}

HRESULT TGridAutomation::GetColumnHeaders(SAFEARRAY** headers) {
  if (const HRESULT status = BeginCall(headers, Connection()); FAILED(status))
    return status;
  std::vector<TCell> cells;
  // Without a header row there are columns but no cells to name, and the array comes back empty.
  if (host_->Contents.View.Rows > 0) {
    for (int col = 0; col < host_->Contents.View.Cols; ++col)
      cells.push_back({col, 0});
  }
  return Providers(cells, headers);
}

HRESULT TGridAutomation::get_RowOrColumnMajor(uia::RowOrColumnMajor* major) {
  if (const HRESULT status = BeginCall(major, Connection()); FAILED(status))
    return status;
  *major = uia::RowOrColumnMajor_RowMajor;
  return S_OK;
}

HRESULT TGridAutomation::GetSelection(SAFEARRAY** selection) {
  if (const HRESULT status = BeginCall(selection, Connection()); FAILED(status))
    return status;
  const TGridContents& grid = host_->Contents;
  std::vector<TCell> cells;
  // Asks the cursor about each cell, so the cost grows with the whole grid, not the selection. The
  // result runs row by row, and each selected cell gets a provider.
  for (int row = 0; row < grid.View.Rows; ++row) {
    for (int col = 0; col < grid.View.Cols; ++col) {
      if (grid.Cursor.IsSelected({col, row}))
        cells.push_back({col, row});
    }
  }
  return Providers(cells, selection);
}

// True because the selected range may span several cells, though a client cannot widen it: see
// TGridAutomationCell::AddToSelection.
HRESULT TGridAutomation::get_CanSelectMultiple(BOOL* can) {
  if (const HRESULT status = BeginCall(can, Connection()); FAILED(status))
    return status;
  *can = TRUE;
  return S_OK;
}

// While the grid has a normal cell, one is current, and so selected.
HRESULT TGridAutomation::get_IsSelectionRequired(BOOL* required) {
  if (const HRESULT status = BeginCall(required, Connection()); FAILED(status))
    return status;
  *required = host_->Contents.Cursor.HasCurrent();
  return S_OK;
}

}  // namespace ui::win32
