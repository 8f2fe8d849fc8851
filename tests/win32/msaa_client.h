#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

// A screen reader's side of MSAA, as a test needs it: the object of a window's client area and
// its answers, each call's failure read as "nothing" (an empty text, -1 for an id). The calls
// go to the window's own thread, directly in its process, through COM's proxies from another.
// The caller's thread must be in a COM apartment.

struct ReleaseObject {
  void operator()(IUnknown* object) const { object->Release(); }
};
using AccessiblePtr = std::unique_ptr<IAccessible, ReleaseObject>;

// What a reader gets for a window's client area; null, and a failed test, if nothing.
AccessiblePtr ClientOf(HWND window);

// A child id as the calls take it.
VARIANT Child(LONG id);

std::wstring NameOf(IAccessible& object, LONG child = CHILDID_SELF);
std::wstring ValueOf(IAccessible& object);
LONG RoleOf(IAccessible& object, LONG child = CHILDID_SELF);
LONG StateOf(IAccessible& object, LONG child);
// The child that has the focus; -1 for none.
LONG FocusOf(IAccessible& object);
// The selected children, in the order the object gives them, however it gives them (one id, or an
// enumerator of several); empty for none.
std::vector<LONG> SelectionOf(IAccessible& object);
// In screen coordinates.
RECT LocationOf(IAccessible& object, LONG child);
// The child at a point of the screen; CHILDID_SELF for the object itself, -1 for none.
LONG HitTest(IAccessible& object, POINT point);
