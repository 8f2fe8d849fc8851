#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <unknwn.h>

#include <memory>

namespace ui::win32 {

// The IUnknown of a COM object that offers several interfaces: one reference count for all of
// them, and QueryInterface through the object's own table (Find). Made with one reference, the
// maker's; the last Release deletes the object.
//
// Threads: the UI thread only. Callers in other processes reach the object through COM, which
// hands each call to the UI thread's single-threaded apartment, so the count is a plain number.
template <class First, class... Rest>
class TComObject : public First, public Rest... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) final {
    if (!object)
      return E_POINTER;
    // One IUnknown for the object, whichever interface it is asked through: the first one's.
    *object =
        id == __uuidof(IUnknown) ? static_cast<IUnknown*>(static_cast<First*>(this)) : Find(id);
    if (!*object)
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() final { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() final {
    const ULONG left = --references_;
    if (left == 0)
      delete this;  // the maker's new, undone by the last reference
    return left;
  }

 protected:
  TComObject() = default;
  virtual ~TComObject() = default;

  // The object as the interface `id`, or null if it does not offer it.
  virtual void* Find(REFIID id) = 0;

 private:
  ULONG references_ = 1;
};

}  // namespace ui::win32

namespace ui::win32 {

// A counted reference held by C++ code: released when it goes.
struct TComRelease {
  template <class T>
  void operator()(T* object) const {
    object->Release();
  }
};
template <class T>
using TComRef = std::unique_ptr<T, TComRelease>;

}  // namespace ui::win32
