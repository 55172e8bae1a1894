#include "ui/WindowHook.h"

#include <cstdint>
#include <unordered_map>

namespace kestrune::ui {

namespace {

struct Key {
  HWND hwnd;
  WNDPROC proc;
  bool operator==(const Key& o) const { return hwnd == o.hwnd && proc == o.proc; }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    const auto a = reinterpret_cast<std::uintptr_t>(k.hwnd), b = reinterpret_cast<std::uintptr_t>(k.proc);
    return static_cast<size_t>(a * 31u ^ b);
  }
};

struct Link {
  WNDPROC next;
  void* data;
};

// Windows live on the one thread that made them, so the chain needs no lock.
std::unordered_map<Key, Link, KeyHash>& Links() {
  static std::unordered_map<Key, Link, KeyHash> links;
  return links;
}

}  // namespace

void HookWindow(HWND hwnd, WNDPROC proc, void* data) {
  auto& links = Links();
  auto [it, added] = links.emplace(Key{hwnd, proc}, Link{nullptr, data});
  if (!added) {
    it->second.data = data;
    return;
  }
  it->second.next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  if (!it->second.next) links.erase(it);
}

void* HookData(HWND hwnd, WNDPROC proc) {
  auto it = Links().find(Key{hwnd, proc});
  return it == Links().end() ? nullptr : it->second.data;
}

LRESULT CallNextProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto& links = Links();
  auto it = links.find(Key{hwnd, proc});
  if (it == links.end()) return DefWindowProcW(hwnd, msg, wp, lp);
  const WNDPROC next = it->second.next;
  // A window handle may come back for a new window: the link goes with this one.
  if (msg == WM_NCDESTROY) links.erase(it);
  return CallWindowProcW(next, hwnd, msg, wp, lp);
}

}  // namespace kestrune::ui
