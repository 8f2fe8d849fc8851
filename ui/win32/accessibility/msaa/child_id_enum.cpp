#include "child_id_enum.h"

#include <algorithm>

#include "ui/win32/accessibility/com_answers.h"

namespace ui::win32 {

IEnumVARIANT* TChildIdEnum::Create(std::vector<LONG> ids) {
  return new TChildIdEnum(std::make_shared<const std::vector<LONG>>(std::move(ids)), 0);
}

// Fewer than `count` ids are left: all of them, and S_FALSE to say so.
HRESULT TChildIdEnum::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  if (fetched)
    *fetched = 0;
  if (!items)
    return E_POINTER;
  const auto taken = static_cast<ULONG>(std::min<std::size_t>(count, Left()));
  for (ULONG i = 0; i < taken; ++i) {
    VariantInit(&items[i]);
    SetInt(items[i], (*ids_)[position_++]);
  }
  if (fetched)
    *fetched = taken;
  return taken == count ? S_OK : S_FALSE;
}

HRESULT TChildIdEnum::Skip(ULONG count) {
  const std::size_t skipped = std::min<std::size_t>(count, Left());
  position_ += skipped;
  return skipped == count ? S_OK : S_FALSE;
}

HRESULT TChildIdEnum::Reset() {
  position_ = 0;
  return S_OK;
}

// The copy goes on from where this one stands, independently of it.
HRESULT TChildIdEnum::Clone(IEnumVARIANT** copy) {
  if (!copy)
    return E_POINTER;
  *copy = new TChildIdEnum(ids_, position_);
  return S_OK;
}

}  // namespace ui::win32
