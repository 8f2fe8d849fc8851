#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oaidl.h>

#include "runtime/conversions.h"

// What the calls of both kinds of screen reader answer with, MSAA's and UI Automation's alike.
namespace ui::win32 {

// Clears the out-parameter `out`, so that no failure leaves garbage behind; false without one.
template <class T>
bool Cleared(T* out) {
  if (!out)
    return false;
  *out = T{};
  return true;
}

// The start of a reader's call: clears the out-parameter `out`, and tells whether the call may go
// on: E_POINTER without one, else `status`, the object's own check (S_OK, or the failure to
// answer with, such as the object's being no longer connected to its grid).
template <class T>
HRESULT BeginCall(T* out, HRESULT status) {
  return Cleared(out) ? status : E_POINTER;
}
// A bool would be taken for an HRESULT (true for S_FALSE): the object's check says which failure.
template <class T>
HRESULT BeginCall(T* out, bool) = delete;

// Values as readers take them.
void SetBool(VARIANT& value, bool flag);
void SetInt(VARIANT& value, int number);
HRESULT SetText(VARIANT& value, const rt::String& text);
BSTR AllocText(const rt::String& text);

}  // namespace ui::win32
