#pragma once
// COM for the length of one call, and an owned interface pointer.
#include <objbase.h>

namespace kestrune::com {

// Joins the apartment the thread already has, or makes it single-threaded, until the scope ends.
class Scope {
 public:
  Scope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~Scope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  HRESULT hr_;
};

template <class T>
struct Ptr {
  T* p = nullptr;
  Ptr() = default;
  ~Ptr() {
    if (p) p->Release();
  }
  Ptr(const Ptr&) = delete;
  Ptr& operator=(const Ptr&) = delete;
  T** out() { return &p; }
  T* get() const { return p; }
  T* operator->() const { return p; }
};

}  // namespace kestrune::com
