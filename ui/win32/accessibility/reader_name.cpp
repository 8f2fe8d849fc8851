/*
 * Sets and clears the MSAA name annotation on a control's client object. Both functions go through
 * one helper that creates the annotation service for a single call and releases it afterwards, so
 * no COM pointer is kept between calls.
 */
#include "reader_name.h"

// After windows.h, which it needs.
#include <oleacc.h>

namespace ui::win32 {
namespace {

// As oleacc.h defines them; spelled here so that no import library's thunk stands in for them.
constexpr CLSID kAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIidAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID kNameProperty = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

// Runs `action` on a fresh service; if COM cannot create one, `action` is skipped and the caller
// is not told.
template <class Action>
void WithServices(Action action) {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIidAccPropServices,
                              reinterpret_cast<void**>(&services))) ||
      !services)
    return;
  action(*services);
  services->Release();
}

}  // namespace

void SetReaderName(HWND control, const std::wstring& name) {
  WithServices([&](IAccPropServices& services) {
    services.SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kNameProperty,
                            name.c_str());
  });
}

void ClearReaderName(HWND control) {
  WithServices([&](IAccPropServices& services) {
    // The same object, child and property as in SetReaderName, or the name would stay.
    services.ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &kNameProperty,
                            1);
  });
}

}  // namespace ui::win32
