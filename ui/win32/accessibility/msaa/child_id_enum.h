#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oaidl.h>

#include <memory>
#include <vector>

#include "ui/win32/accessibility/com_object.h"

namespace ui::win32 {

// Several children of an MSAA object, as get_accSelection hands them to a reader: an
// IEnumVARIANT of their child ids (VT_I4), in the order given. It holds a copy of the ids, taken
// when it was made, so it reads the same however long a reader keeps it, also once the object
// that made it is gone; its clones share that copy.
//
// Threads: made on the UI thread and, like the object that made it, called there (COM hands a
// reader's calls from another apartment to the UI thread), so the reference count is a plain
// number.
class TChildIdEnum final : public TComObject<IEnumVARIANT> {
 public:
  // A new enumerator at the first id, with one reference, the caller's.
  static IEnumVARIANT* Create(std::vector<LONG> ids);

  // IEnumVARIANT
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;

 private:
  TChildIdEnum(std::shared_ptr<const std::vector<LONG>> ids, std::size_t position)
      : ids_(std::move(ids)), position_(position) {}
  ~TChildIdEnum() override = default;

  void* Find(REFIID id) override {
    return id == __uuidof(IEnumVARIANT) ? static_cast<IEnumVARIANT*>(this) : nullptr;
  }
  std::size_t Left() const { return ids_->size() - position_; }

  std::shared_ptr<const std::vector<LONG>> ids_;
  std::size_t position_;  // of the next id that Next hands out
};

}  // namespace ui::win32
