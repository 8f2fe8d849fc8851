/*
 * Packs plain values into the VARIANTs and BSTRs that readers' calls return.
 */
#include "com_answers.h"

namespace ui::win32 {

void SetBool(VARIANT& value, bool flag) {
  value.vt = VT_BOOL;
  value.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetInt(VARIANT& value, int number) {
  value.vt = VT_I4;
  value.lVal = number;
}

BSTR AllocText(const rt::String& text) {
  // The explicit length keeps embedded nulls.
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()));
}

HRESULT SetText(VARIANT& value, const rt::String& text) {
  value.bstrVal = AllocText(text);
  if (!value.bstrVal)
    return E_OUTOFMEMORY;
  // Set only once the string exists: on failure a cleared VARIANT stays VT_EMPTY.
  value.vt = VT_BSTR;
  return S_OK;
}

}  // namespace ui::win32
