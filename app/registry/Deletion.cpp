#include "registry/Deletion.h"

#include "ini/IniFile.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"
#include "platform/LetterCase.h"
#include "registry/Registry.h"

namespace kestrune::registry {

namespace {

// Letter case aside as Profiles.ini matches section names, so that "the same name" here is "the
// same section" there; the folder's path is compared that way too.
bool SameName(const std::wstring& a, const std::wstring& b) { return fold::SameName(a, b, AnsiCharset()); }

bool EndsInProfileFolder(const std::wstring& path, const std::wstring& name) {
  const std::wstring tail = L"\\Profiles\\" + name;
  return path.size() > tail.size() && SameName(path.substr(path.size() - tail.size()), tail);
}

bool IsAbsolute(const std::wstring& path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  return drive || path.rfind(L"\\\\", 0) == 0;
}

}  // namespace

bool IsProfileFolderOf(const std::wstring& profilePath, const std::wstring& name) {
  std::wstring path = profilePath;
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  // The name must be one folder: "a\b" would end in another profile's folder.
  if (name.empty() || name.find_first_of(L"\\/") != std::wstring::npos) return false;
  if (!IsAbsolute(path) || !EndsInProfileFolder(path, name)) return false;
  // And so must the folder the system makes of the path: "..", trailing dots or blanks and device
  // names resolve elsewhere (a doubled backslash is harmless and is allowed).
  std::wstring resolved = desktop::FullPath(path);
  if (!resolved.empty() && resolved.back() == L'\\') resolved.pop_back();
  return EndsInProfileFolder(resolved, name);
}

bool RemoveDeletedProfile(IniFile& registry, const std::wstring& name) {
  if (RemoveProfile(registry, name)) return true;
  for (const std::wstring& listed : ProfileNames(registry, false))
    if (listed != name && SameName(listed, name) && RemoveProfile(registry, listed)) return true;
  return false;
}

}  // namespace kestrune::registry
