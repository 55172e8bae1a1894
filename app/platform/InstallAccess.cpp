/*
 * Works out which entries of an install get write access, packs a failure and its system code into
 * one exit code, and maps paths to their VirtualStore copies. It works on the strings and listings
 * it is given; whether a copy exists is asked through a callback. Names are compared through
 * `fold`, so that spelling differences in case do not matter. GrantTargets needs `installDir` with
 * its closing backslash, because names are appended to it and settings values are matched against
 * it.
 */
#include "platform/InstallAccess.h"

#include "cli/CommandLine.h"
#include "platform/LetterCase.h"

namespace kestrune::access {

namespace {

constexpr std::wstring_view kGrantSwitch = L"/grant-access";

std::wstring Backslashed(std::wstring path) {
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::wstring WithoutTrailingBackslash(std::wstring path) {
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

// The folder itself does not match, only something longer. `folder` has to end in a backslash, or
// `C:\Opera` would also match `C:\Opera2`.
bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
  return path.size() > folder.size() && fold::SameFileName(path.substr(0, folder.size()), folder);
}

// The name of the install's own entry that a settings value points to, directly in the install;
// empty for anything else.
std::wstring EntryNamed(const std::wstring& installDir, const std::wstring& value) {
  // With the install at `C:\Opera\`, `C:/Opera/search.ini` gives `search.ini`, while
  // `C:\Opera\Skin\a.zip` gives nothing because it lies a level deeper.
  std::wstring path = WithoutTrailingBackslash(Backslashed(value));
  if (!StartsWithFolder(path, installDir)) return {};
  std::wstring rest = path.substr(installDir.size());
  if (rest.empty() || rest.find(L'\\') != std::wstring::npos || rest == L"." || rest == L"..") return {};
  return rest;
}

// The result points into `entries` and holds only while that list is unchanged.
const Entry* Find(const std::vector<Entry>& entries, const std::wstring& name) {
  for (const Entry& e : entries)
    if (fold::SameFileName(e.name, name)) return &e;
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(std::wstring_view arguments) {
  const cli::Request request = cli::ParseCommandLine(arguments);
  CommandLine line;
  if (request.command == cli::Command::Window) return line;
  if (request.command == cli::Command::GrantAccess) {
    line.mode = CommandLine::Mode::GrantAccess;
    line.folder = request.file;
    return line;
  }
  // Every other command counts as unknown here, even one that the `cli` parser accepts.
  line.mode = CommandLine::Mode::Unknown;
  return line;
}

// A backslash right before the closing quote would be read as escaping it, so the trailing one is
// dropped.
std::wstring GrantAccessArguments(const std::wstring& folder) {
  return std::wstring(kGrantSwitch) + L" \"" + WithoutTrailingBackslash(folder) + L"\"";
}

unsigned long ExitCode(Failure failure, unsigned long systemCode) {
  if (failure == Failure::None) return 0;
  // Kind 2 with system code 5 gives 0x20005. Only the low 16 bits of the system code survive.
  return (static_cast<unsigned long>(failure) << 16) | (systemCode & 0xFFFF);
}

Failure FailureOf(unsigned long exitCode) {
  if (exitCode == 0) return Failure::None;
  const unsigned long kind = exitCode >> 16;
  // The range must match the values of Failure; a new kind has to be let in here and in
  // SystemCodeOf.
  if (kind >= 1 && kind <= 4) return static_cast<Failure>(kind);
  return Failure::BadCommandLine;  // not one of ours: the fix did not run as asked
}

unsigned long SystemCodeOf(unsigned long exitCode) {
  const unsigned long kind = exitCode >> 16;
  // 0x20005 gives back 5, while a foreign code such as 0xC0000005 has no kind of ours and is
  // returned whole.
  return kind >= 1 && kind <= 4 ? exitCode & 0xFFFF : exitCode;
}

bool IsProgramFile(const std::wstring& name) {
  // Only the last extension counts: `a.exe.txt` is not a program.
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  const std::wstring ext = fold::FileName(name.substr(dot));
  for (const wchar_t* program : {L".EXE", L".DLL", L".OCX", L".SYS", L".CPL", L".SCR", L".COM", L".BAT", L".CMD",
                                 L".MSI", L".DRV", L".PIF", L".LNK"})
    if (ext == program) return true;
  return false;
}

std::vector<Target> GrantTargets(const std::wstring& installDir, const std::vector<Entry>& entries,
                                 const std::wstring& buttonDir, const std::vector<std::wstring>& settingsValues) {
  std::vector<Target> targets;
  auto add = [&](const std::wstring& name, bool folder) {
    // Keeps a settings value that names a program from making that program writable.
    if (name.empty() || (!folder && IsProgramFile(name))) return;
    const Entry* e = Find(entries, name);
    // A file that happens to be called `Profiles` is not taken for the folder.
    if (e && e->folder != folder) return;
    // Uses the spelling on disk. A name that is not there is still listed, which is how `Profiles`
    // and `Profiles.ini` come to be made.
    const std::wstring spelled = e ? e->name : name;
    for (const Target& t : targets)
      if (fold::SameFileName(t.path, installDir + spelled)) return;
    targets.push_back({installDir + spelled, folder});
  };
  add(L"Profiles", true);
  // The button folder the settings name, when it is a folder of the install itself.
  std::wstring buttons = EntryNamed(installDir, buttonDir);
  // A bare name such as `MyButtons` is taken as lying in the install; it still has to be in the
  // listing to be added.
  if (buttons.empty() && !buttonDir.empty() && buttonDir.find_first_of(L"\\/:") == std::wstring::npos) buttons = buttonDir;
  if (buttons.empty()) buttons = L"Buttons";
  if (Find(entries, buttons)) add(buttons, true);
  add(L"Profiles.ini", false);
  for (const wchar_t* file : {L"button.dat", L"Opera6.ini", L"Opera.ini"})
    if (Find(entries, file)) add(file, false);
  for (const std::wstring& value : settingsValues) {
    const std::wstring name = EntryNamed(installDir, value);
    // Settings values add only files that already exist, directly in the install.
    if (const Entry* e = name.empty() ? nullptr : Find(entries, name); e && !e->folder) add(e->name, false);
  }
  return targets;
}

std::wstring VirtualStorePath(const std::wstring& localAppData, const std::wstring& path) {
  std::wstring p = Backslashed(path);
  if (p.rfind(L"\\\\?\\", 0) == 0) p = p.substr(4);  // \\?\C:\... is C:\...; \\?\UNC\... stays a network path
  const bool drive = p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) &&
                     p[1] == L':' && p[2] == L'\\';
  if (!drive || localAppData.empty()) return {};
  // `C:\Program Files\Opera\a.ini` loses its first two characters and becomes
  // `...\VirtualStore\Program Files\Opera\a.ini`. A trailing backslash in `path` is kept.
  return WithoutTrailingBackslash(Backslashed(localAppData)) + L"\\VirtualStore" + p.substr(2);
}

std::wstring BrowserCopyOf(const std::wstring& path, const std::wstring& installDir, const std::wstring& localAppData,
                           const std::function<bool(const std::wstring&)>& exists) {
  if (installDir.empty() || localAppData.empty()) return {};
  // The closing backslash keeps `C:\Opera2\a.ini` from passing as a file of `C:\Opera`.
  const std::wstring folder = fold::FileName(WithoutTrailingBackslash(Backslashed(installDir))) + L"\\";
  const std::wstring p = Backslashed(path);
  if (p.size() <= folder.size() || fold::FileName(p.substr(0, folder.size())) != folder) return {};
  std::wstring copy = VirtualStorePath(localAppData, p);
  return !copy.empty() && exists(copy) ? copy : std::wstring();
}

}  // namespace kestrune::access
