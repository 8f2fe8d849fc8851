#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/win32/accessibility/com_answers.h"
#include "ui/win32/accessibility/com_object.h"
#include "ui/win32/grid/grid_contents.h"
#include "uia_declarations.h"

namespace ui::win32 {

class TGridAutomationCell;

// What a grid lends its UI Automation provider: what to read, and the one thing a client may do,
// make a normal cell current as a click on it does (current, the only one selected, in sight).
struct TGridAutomationHost {
  TGridContents Contents;
  std::function<void(TCell)> MakeCurrent;
};

// A grid as UI Automation clients see it (the grid's answer to WM_GETOBJECT with
// UiaRootObjectId), beside what MSAA readers get from TGridAccessible: a DataGrid whose children
// are its cells, row by row (TGridAutomationCell), with the Grid, Table and Selection patterns.
//
// Its rows are the grid's normal rows, its columns all the grid's columns, as a sighted user
// reads the table: GetItem(row, column) is the grid's cell (column, row + 1), so the first task is
// row 0 of 20, which readers speak as "row 1", and Grid's RowCount leaves the header row out. The
// fixed row's cells are the column headers ("序号", "Num", "Sum"), the Table pattern's and every
// row's, and have no place in the rows; the fixed column's cells are the rows' headers, the rows'
// numbers, and stay the rows' first cells. The window's provider (UiaHostProviderFromHwnd)
// gives the rest: the grid's place in the window tree, its process, its runtime id.
//
// Threads: the UI thread only, like the grid (see TComObject).
//
// Lifetime: counted by COM, so a client may keep the provider, and its cells, longer than the
// grid lives. The grid holds it through a TPtr, which cuts the link to the grid when the grid lets
// go of it (its window destroyed, or the grid itself), and tells UI Automation to let go of the
// provider and its cells. From then on every call answers UIA_E_ELEMENTNOTAVAILABLE and reads
// nothing.
class TGridAutomation final
    : public TComObject<uia::IRawElementProviderSimple, uia::IRawElementProviderFragment,
                        uia::IRawElementProviderFragmentRoot, uia::IGridProvider,
                        uia::ITableProvider, uia::ISelectionProvider> {
 public:
  struct TDisconnect {
    void operator()(TGridAutomation* object) const;
  };
  using TPtr = std::unique_ptr<TGridAutomation, TDisconnect>;

  // A new provider with one reference, the grid's.
  static TPtr Create(TGridAutomationHost host);

  // Tells listening clients what the grid has just told MSAA readers: EVENT_OBJECT_FOCUS,
  // EVENT_OBJECT_SELECTION or EVENT_OBJECT_NAMECHANGE about `cell`, or
  // EVENT_OBJECT_SELECTIONWITHIN about the grid.
  void OnWinEvent(DWORD event, TCell cell);

  // What the grid lends, while it does; null once it has let go.
  const TGridAutomationHost* Host() const { return host_ ? &*host_ : nullptr; }
  // The provider of one of the grid's cells, the same one while anyone holds it; null once the
  // grid has let go, and for a cell outside it.
  TComRef<TGridAutomationCell> CellProvider(TCell cell);
  // The providers of cells of the grid, as an array.
  HRESULT Providers(const std::vector<TCell>& cells, SAFEARRAY** out);
  // A cell provider's last word.
  void Forget(TCell cell, const TGridAutomationCell* provider);
  // Whether the grid's window has the keyboard focus.
  bool Focused() const { return host_ && ::GetFocus() == host_->Contents.Window; }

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

  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE
  ElementProviderFromPoint(double x, double y, uia::IRawElementProviderFragment** element) override;
  HRESULT STDMETHODCALLTYPE GetFocus(uia::IRawElementProviderFragment** element) override;

  // IGridProvider
  HRESULT STDMETHODCALLTYPE GetItem(int row, int column,
                                    uia::IRawElementProviderSimple** item) override;
  HRESULT STDMETHODCALLTYPE get_RowCount(int* count) override;
  HRESULT STDMETHODCALLTYPE get_ColumnCount(int* count) override;

  // ITableProvider
  HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY** headers) override;
  HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY** headers) override;
  HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(uia::RowOrColumnMajor* major) override;

  // ISelectionProvider: the selected range, which always holds the current cell.
  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** selection) override;
  HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* can) override;
  HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* required) override;

 private:
  explicit TGridAutomation(TGridAutomationHost host) : host_(std::move(host)) {}
  ~TGridAutomation() override = default;

  void* Find(REFIID id) override;
  // What a call answers after BeginCall's check: S_OK while the grid lends its contents.
  HRESULT Connection() const { return host_ ? S_OK : uia::kElementNotAvailable; }
  // Hands out a cell's provider as `T`; E_INVALIDARG for a cell outside the grid.
  template <class T>
  HRESULT HandOut(TCell cell, T** out);
  std::optional<TGridAutomationHost> host_;  // empty once the grid has let go
  // The cell providers alive, by row and column. Not counted: each goes with its last reference
  // and forgets itself here.
  std::map<std::pair<int, int>, TGridAutomationCell*> cells_;
};

using TGridAutomationPtr = TGridAutomation::TPtr;

// A rectangle as UI Automation takes it.
uia::UiaRect UiaRectOf(const RECT& rect);

}  // namespace ui::win32
