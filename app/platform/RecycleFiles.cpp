/*
 * Recycles files in the given order and stops at the first that is missing or stays, so the result
 * is a leading run of the input.
 */
#include "platform/RecycleFiles.h"

#include <windows.h>

#include "platform/Desktop.h"
#include "platform/Folders.h"

namespace kestrune::desktop {

std::vector<std::wstring> RecycleFiles(const std::vector<std::wstring>& files, std::vector<std::wstring>* forGood) {
  std::vector<std::wstring> moved;
  for (const std::wstring& file : files) {
    if (!FileExists(file)) break;  // the system's code of the look-up stays
    const Recycled where = Recycle(file, false, nullptr);
    if (where == Recycled::Kept) break;
    moved.push_back(file);
    // A file deleted for good is in both lists.
    if (where == Recycled::ForGood && forGood) forGood->push_back(file);
  }
  return moved;
}

}  // namespace kestrune::desktop
