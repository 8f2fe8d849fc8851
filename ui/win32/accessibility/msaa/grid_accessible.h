#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <memory>
#include <optional>
#include <vector>

#include "ui/win32/accessibility/com_object.h"
#include "ui/win32/grid/grid_contents.h"

namespace ui::win32 {

// The id by which screen readers know a cell, in events and in the calls below: 1 for (0, 0),
// then row by row. The table itself is CHILDID_SELF (0).
LONG CellChildId(TCell cell, int cols);

// A grid as screen readers see it through MSAA (the grid's answer to WM_GETOBJECT for its client
// area): a table whose children are its cells, each a simple element with its text as its name,
// a header role in the fixed row and column, its place on the screen, and the focus and the
// selection in its state; the table also answers which cells are selected. The table and its
// cells are read-only, as the user edits no cell, and nothing can be changed through it either:
// a reader only reads.
//
// Threads: the UI thread only, like the grid. A reader in another process calls through COM, and
// as the UI thread is a single-threaded apartment, COM hands each call to the UI thread's message
// loop. So nothing here is locked, and the reference count is a plain number.
//
// Lifetime: counted by COM, so a reader may keep the object longer than the grid lives. The grid
// holds it through a TGridAccessiblePtr, which cuts the object's link to the grid when the grid
// lets go of it (when its window is destroyed, or the grid itself); from then on every call
// answers CO_E_OBJNOTCONNECTED and reads nothing.
class TGridAccessible final : public TComObject<IAccessible> {
 public:
  struct TDisconnect {
    void operator()(TGridAccessible* object) const;
  };
  using TPtr = std::unique_ptr<TGridAccessible, TDisconnect>;

  // A new object with one reference, the grid's.
  static TPtr Create(const TGridContents& grid);

  // IDispatch: not offered (E_NOTIMPL); readers call the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* arg_error) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  explicit TGridAccessible(const TGridContents& grid) : grid_(grid) {}
  ~TGridAccessible() override = default;

  void* Find(REFIID id) override;

  // What `child` names, if the object is still connected and `child` is the table (nullopt in
  // `cell`) or one of its cells; otherwise the failure to answer with.
  HRESULT Resolve(const VARIANT& child, std::optional<TCell>& cell) const;
  // What a call answers after BeginCall's check: S_OK while the grid lends its contents.
  HRESULT Connection() const { return grid_ ? S_OK : CO_E_OBJNOTCONNECTED; }
  // The answer of a method that the table does not offer, after the same checks as the others.
  HRESULT NotOffered(const VARIANT& child) const;
  LONG ChildCount() const { return grid_->View.Cols * grid_->View.Rows; }
  LONG CellState(TCell cell) const;
  // The ids of the selected cells, row by row.
  std::vector<LONG> SelectedChildren() const;
  std::optional<TCell> CellBeside(TCell cell, LONG direction) const;
  bool Focused() const { return GetFocus() == grid_->Window; }

  std::optional<TGridContents> grid_;  // empty once the grid has let go
};

using TGridAccessiblePtr = TGridAccessible::TPtr;

}  // namespace ui::win32
