#include "platform/RecycleFiles.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace kestrune::desktop {

namespace {

// The shell's result as a system code: some of its results are codes of its own from before the
// system had them (0x71 to 0x88), which mean a refusal; a file still there was refused as well.
DWORD ShellOperationError(int result, BOOL aborted) {
  if (aborted) return ERROR_CANCELLED;
  if (result == 0 || (result >= 0x71 && result <= 0x88)) return ERROR_ACCESS_DENIED;
  return static_cast<DWORD>(result);
}

}  // namespace

std::vector<std::wstring> RecycleFiles(const std::vector<std::wstring>& files) {
  std::vector<std::wstring> moved;
  for (const std::wstring& file : files) {
    if (!FileExists(file)) break;  // the system's code of the look-up stays
    // Without a recycle bin the shell would delete the file for good.
    if (!RecycleBinAvailable(file)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      break;
    }
    if (files::testing::OperationFails(file)) break;
    std::wstring from = file;
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int result = SHFileOperationW(&op);
    if (result != 0 || op.fAnyOperationsAborted || FileExists(file)) {
      SetLastError(ShellOperationError(result, op.fAnyOperationsAborted));
      break;
    }
    moved.push_back(file);
  }
  return moved;
}

}  // namespace kestrune::desktop
