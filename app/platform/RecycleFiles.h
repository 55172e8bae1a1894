#pragma once
// Files moved to the recycle bin along with something the user has confirmed already.

#include <string>
#include <vector>

namespace kestrune::desktop {

// Moves each file to the recycle bin through the shell's file operation, with undo allowed and
// without a question of its own (the user has confirmed what they belong to), until one cannot go
// (or has no recycle bin on its drive): that one and those after it stay where they are. Returns
// the files that went; when one stayed, the system's last error says why. The shell stops, or
// warns before, a deletion for good; one that happened all the same goes into `forGood`.
std::vector<std::wstring> RecycleFiles(const std::vector<std::wstring>& files, std::vector<std::wstring>* forGood = nullptr);

}  // namespace kestrune::desktop
