#include "platform/Folders.h"

#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>

#include "platform/Com.h"

#include "platform/Files.h"

namespace kestrune::desktop {

bool FolderExists(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<FolderEntry> FolderEntries(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  std::wstring pattern = folder;
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return entries;
}

std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return {};
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
  if (n == 0 || n >= full.size()) return {};
  full.resize(n);
  return full;
}

std::wstring LongPath(const std::wstring& path) {
  if (path.empty()) return {};
  std::wstring out(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD n = GetLongPathNameW(path.c_str(), &out[0], static_cast<DWORD>(out.size()));
    if (n == 0) return {};
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
  return {};
}

bool RecycleBinAvailable(const std::wstring& path) {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  return SUCCEEDED(SHQueryRecycleBinW(path.c_str(), &info));
}

namespace {

// The shell's result as a system code: some of its results are codes of its own from before the
// system had them (0x71 to 0x88), which mean a refusal; an item still there was refused as well.
DWORD ShellOperationError(int result, BOOL aborted) {
  if (aborted) return ERROR_CANCELLED;
  if (result == 0 || (result >= 0x71 && result <= 0x88)) return ERROR_ACCESS_DENIED;
  return static_cast<DWORD>(result);
}

bool Present(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Items in the recycle bin of the drive of `path`; -1 when the system cannot tell.
long long BinItems(const std::wstring& path) {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  return SUCCEEDED(SHQueryRecycleBinW(path.c_str(), &info)) ? info.i64NumItems : -1;
}

std::function<void*()>& Maker() {
  static std::function<void*()> maker;
  return maker;
}

// Watches the shell's deletions: an item it would delete for good is stopped before it goes, and
// one that went all the same without a place in the bin is noted.
class DeletionWatch final : public IFileOperationProgressSink {
 public:
  bool stopped = false;  // an item would have been deleted for good
  bool lost = false;     // an item went without landing in the bin

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IFileOperationProgressSink) {
      *out = static_cast<IFileOperationProgressSink*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the caller's stack for the length of the operation.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
    if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) return S_OK;
    stopped = true;
    return E_ABORT;
  }
  HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT result, IShellItem* inTheBin) override {
    if (SUCCEEDED(result) && !inTheBin) lost = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }
};

// Through the file operation object; false when the system has none or it does not do deletions
// (as under Wine), so that the older operation is used.
bool ThroughFileOperation(const std::wstring& path, bool ask, HWND owner, DeletionWatch& watch, HRESULT& result) {
  com::Ptr<IFileOperation> op;
  if (Maker())
    op.p = static_cast<IFileOperation*>(Maker()());
  else if (FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(op.out()))))
    op.p = nullptr;
  if (!op.get()) return false;
  DWORD flags = FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOFX_RECYCLEONDELETE;
  if (!ask) flags |= FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  // Before Windows 8 the system does not know the last flag.
  if (FAILED(op->SetOperationFlags(flags)) && FAILED(op->SetOperationFlags(flags & ~FOFX_RECYCLEONDELETE))) return false;
  if (owner) op->SetOwnerWindow(owner);
  com::Ptr<IShellItem> item;
  if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(item.out())))) return false;
  DWORD cookie = 0;
  if (FAILED(op->Advise(&watch, &cookie))) return false;
  const HRESULT queued = op->DeleteItem(item.get(), nullptr);
  result = SUCCEEDED(queued) ? op->PerformOperations() : queued;
  op->Unadvise(cookie);
  return result != E_NOTIMPL;
}

}  // namespace

Recycled Recycle(const std::wstring& path, bool ask, void* owner) {
  if (!Present(path)) return Recycled::Kept;  // the system's code of the look-up stays
  // Without a recycle bin the shell would offer to delete the item for good.
  if (!RecycleBinAvailable(path)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return Recycled::Kept;
  }
  // The move is one file operation; a simulated failure strikes before the shell is asked.
  if (files::testing::OperationFails(path)) return Recycled::Kept;
  const long long before = BinItems(path);
  DeletionWatch watch;
  HRESULT result = S_OK;
  if (ThroughFileOperation(path, ask, static_cast<HWND>(owner), watch, result)) {
    if (Present(path)) {
      SetLastError(watch.stopped ? ERROR_CANCELLED : FAILED(result) ? static_cast<DWORD>(result) : ERROR_ACCESS_DENIED);
      return Recycled::Kept;
    }
    return watch.lost ? Recycled::ForGood : Recycled::ToTheBin;
  }
  std::wstring from = path;
  from.push_back(L'\0');  // a list of one path, ended by an empty entry
  SHFILEOPSTRUCTW op{};
  op.hwnd = static_cast<HWND>(owner);
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // Asked or not, the shell warns before it deletes anything for good.
  op.fFlags = FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
  if (!ask) op.fFlags |= FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  const int shell = SHFileOperationW(&op);
  if (Present(path)) {
    SetLastError(ShellOperationError(shell, op.fAnyOperationsAborted));
    return Recycled::Kept;
  }
  // Whatever the shell said, the bin tells where the item went.
  const long long after = BinItems(path);
  return before >= 0 && after > before ? Recycled::ToTheBin : Recycled::ForGood;
}

void testing::SetFileOperationMaker(std::function<void*()> maker) { Maker() = std::move(maker); }

}  // namespace kestrune::desktop
