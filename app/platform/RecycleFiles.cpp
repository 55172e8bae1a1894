/*
 * Recycles files one by one and stops at the first that cannot go, so the result is a leading run
 * of the input.
 */
#include "platform/RecycleFiles.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace kestrune::desktop {

std::vector<std::wstring> RecycleFiles(const std::vector<std::wstring>& files) {
  std::vector<std::wstring> moved;
  for (const std::wstring& file : files) {
    // Without a recycle bin the shell would delete the file for good.
    if (!FileExists(file) || !RecycleBinAvailable(file) || files::testing::OperationFails(file)) break;
    std::wstring from = file;
    // The shell reads pFrom as a list closed by an empty string, so the path needs a second null
    // after its own.
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (SHFileOperationW(&op) != 0 || op.fAnyOperationsAborted || FileExists(file)) break;
    moved.push_back(file);
  }
  return moved;
}

}  // namespace kestrune::desktop
