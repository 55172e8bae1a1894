#include "registry/Deletion.h"

#include <windows.h>

#include "ini/IniFile.h"
#include "platform/Folders.h"
#include "registry/Registry.h"

namespace kestrune::registry {

bool SameName(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
             CSTR_EQUAL;
}

bool IsProfileFolderOf(const std::wstring& profilePath, const std::wstring& name) {
  std::wstring path = profilePath;
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  if (name.empty() || path.empty()) return false;
  // "..", "/", relative parts, trailing dots or blanks and device names all resolve to another
  // text; a path that is not its own full form could name any folder.
  if (!SameName(desktop::FullPath(path), path)) return false;
  const std::wstring tail = L"\\Profiles\\" + name;
  if (path.size() <= tail.size()) return false;
  if (!SameName(path.substr(path.size() - tail.size()), tail)) return false;
  // The name itself must be one folder: "a\b" would end in another profile's folder.
  return name.find_first_of(L"\\/") == std::wstring::npos;
}

bool RemoveDeletedProfile(IniFile& registry, const std::wstring& name) {
  if (RemoveProfile(registry, name)) return true;
  for (const std::wstring& listed : ProfileNames(registry, false))
    if (listed != name && SameName(listed, name) && RemoveProfile(registry, listed)) return true;
  return false;
}

}  // namespace kestrune::registry
