/*
 * Turns IAccessible's answers into plain values a test can compare. The text and id questions each
 * start from a null BSTR or an empty VARIANT, let the object fill it, and pass it to Taken or
 * IdIn, so an answer left unfilled reads as nothing. Only ClientOf and SelectionOf check a status,
 * with expectations that let the test run on.
 */
#include "msaa_client.h"

#include <gtest/gtest.h>

namespace {

// The id in an answer; -1 where it holds none.
LONG IdIn(const VARIANT& answer) {
  return answer.vt == VT_I4 ? answer.lVal : -1;
}

// Takes ownership of the BSTR: copies it by its stored length, then frees it. Null is allowed and
// gives an empty text.
std::wstring Taken(BSTR text) {
  std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return taken;
}

}  // namespace

AccessiblePtr ClientOf(HWND window) {
  IAccessible* object = nullptr;
  const HRESULT status = AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&object));
  EXPECT_EQ(status, S_OK) << "AccessibleObjectFromWindow";
  return AccessiblePtr(status == S_OK ? object : nullptr);
}

VARIANT Child(LONG id) {
  VARIANT child{};
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

std::wstring NameOf(IAccessible& object, LONG child) {
  BSTR name = nullptr;
  object.get_accName(Child(child), &name);
  return Taken(name);
}

std::wstring ValueOf(IAccessible& object) {
  BSTR value = nullptr;
  object.get_accValue(Child(CHILDID_SELF), &value);
  return Taken(value);
}

LONG RoleOf(IAccessible& object, LONG child) {
  VARIANT role{};
  object.get_accRole(Child(child), &role);
  return IdIn(role);
}

LONG StateOf(IAccessible& object, LONG child) {
  VARIANT state{};
  object.get_accState(Child(child), &state);
  return IdIn(state);
}

LONG FocusOf(IAccessible& object) {
  VARIANT focus{};
  object.get_accFocus(&focus);
  return IdIn(focus);
}

std::vector<LONG> SelectionOf(IAccessible& object) {
  VARIANT selection{};
  const HRESULT status = object.get_accSelection(&selection);
  std::vector<LONG> children;
  if (selection.vt == VT_I4) {
    children.push_back(selection.lVal);
  } else if (selection.vt == VT_UNKNOWN) {
    // The query adds a reference of its own, released below; the one that `selection` holds goes
    // with VariantClear.
    IEnumVARIANT* items = nullptr;
    EXPECT_EQ(
        selection.punkVal->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(&items)),
        S_OK)
        << "a selection of several that cannot be enumerated";
    VARIANT item{};
    // Fetches one item per call until Next returns something other than S_OK at the end; a failed
    // query leaves `items` null and skips the loop.
    while (items && items->Next(1, &item, nullptr) == S_OK) {
      children.push_back(IdIn(item));
      VariantClear(&item);
    }
    if (items)
      items->Release();
  } else {
    EXPECT_EQ(selection.vt, VT_EMPTY) << "a selection of an unexpected type";
  }
  // Nothing selected is S_FALSE, as the interface has it.
  EXPECT_EQ(status, children.empty() ? S_FALSE : S_OK) << "get_accSelection";
  VariantClear(&selection);
  return children;
}

RECT LocationOf(IAccessible& object, LONG child) {
  LONG left = 0, top = 0, width = 0, height = 0;
  object.accLocation(&left, &top, &width, &height, Child(child));
  // The object gives a size, a RECT wants edges: left 10 and width 50 make right 60.
  return {left, top, left + width, top + height};
}

LONG HitTest(IAccessible& object, POINT point) {
  VARIANT hit{};
  object.accHitTest(point.x, point.y, &hit);
  return IdIn(hit);
}
