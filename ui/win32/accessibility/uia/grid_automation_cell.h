#pragma once

#include <windows.h>

#include "grid_automation.h"
#include "ui/win32/accessibility/com_object.h"
#include "ui/win32/grid/grid_cursor.h"
#include "uia_declarations.h"

namespace ui::win32 {

// One cell of a grid as UI Automation clients see it: a DataItem, or a HeaderItem in the fixed
// row and column, with its place in the rows and its headers below the header row (GridItem,
// TableItem: see TGridAutomation for the numbering), its text as a read-only value, and for a
// normal cell whether it is selected (SelectionItem). Its name is its text; an empty cell is named
// by its column's header and its row, such as "Sum, row 3", so that a reader never meets a nameless
// cell.
//
// Choosing a cell through SelectionItem's Select, or SetFocus, does what a click on it does: the
// cell becomes current and the only one selected. Adding to or removing from the selection is
// refused (UIA_E_INVALIDOPERATION) unless it changes nothing: the selection is always the
// rectangle between the current cell and a far corner, which a single cell cannot extend to.
//
// Threads and lifetime: as TGridAutomation, which each cell keeps alive and reads through; a cell
// that the grid no longer has (it shrank) answers UIA_E_ELEMENTNOTAVAILABLE as well.
class TGridAutomationCell final
    : public TComObject<uia::IRawElementProviderSimple, uia::IRawElementProviderFragment,
                        uia::IGridItemProvider, uia::ITableItemProvider,
                        uia::ISelectionItemProvider, uia::IValueProvider> {
 public:
  // A new provider with one reference, the caller's.
  static TComRef<TGridAutomationCell> Create(TGridAutomation& grid, TCell cell);

  // Tells listening clients that the cell's text, its name and value, has changed.
  void RaiseTextChanged();

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(uia::ProviderOptions* options) override;
  HRESULT STDMETHODCALLTYPE GetPatternProvider(uia::PATTERNID pattern,
                                               IUnknown** provider) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(uia::PROPERTYID property, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE
  get_HostRawElementProvider(uia::IRawElementProviderSimple** host) override;

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(uia::NavigateDirection direction,
                                     uia::IRawElementProviderFragment** element) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override;
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(uia::UiaRect* rect) override;
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override;
  HRESULT STDMETHODCALLTYPE SetFocus() override;
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(uia::IRawElementProviderFragmentRoot** root) override;

  // IGridItemProvider
  HRESULT STDMETHODCALLTYPE get_Row(int* row) override;
  HRESULT STDMETHODCALLTYPE get_Column(int* column) override;
  HRESULT STDMETHODCALLTYPE get_RowSpan(int* span) override;
  HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* span) override;
  HRESULT STDMETHODCALLTYPE get_ContainingGrid(uia::IRawElementProviderSimple** grid) override;

  // ITableItemProvider
  HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** headers) override;
  HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** headers) override;

  // ISelectionItemProvider: normal cells only.
  HRESULT STDMETHODCALLTYPE Select() override;
  HRESULT STDMETHODCALLTYPE AddToSelection() override;
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
  HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) override;
  HRESULT STDMETHODCALLTYPE
  get_SelectionContainer(uia::IRawElementProviderSimple** container) override;

  // IValueProvider: read-only.
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) override;

 private:
  TGridAutomationCell(TGridAutomation& grid, TCell cell);
  ~TGridAutomationCell() override;

  void* Find(REFIID id) override;
  // What the grid lends, while it does and the cell is still in it; null otherwise.
  const TGridAutomationHost* Host() const;
  bool Connected() const { return Host() != nullptr; }
  // What a call answers after BeginCall's check: S_OK while the cell is in the grid.
  HRESULT Connection() const { return Connected() ? S_OK : uia::kElementNotAvailable; }
  bool Fixed() const { return cell_.Col == 0 || cell_.Row == 0; }
  // A column header is above the rows, not in one.
  bool InRows() const { return cell_.Row > 0; }
  bool Current() const;
  const rt::String& Text(TCell cell) const;
  rt::String Name() const;
  // Hands out the grid's provider as `T`.
  template <class T>
  HRESULT HandOutGrid(T** out);
  // The cell's one header along an axis, if it has one, as an array of providers.
  HRESULT Headers(bool has_header, TCell header, SAFEARRAY** out);

  TComRef<TGridAutomation> grid_;
  TCell cell_;
};

}  // namespace ui::win32
