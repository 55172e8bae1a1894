/*
 * Finds the user's desktop and documents folders and writes and reads shortcut files through the
 * shell's link object. Saving fills the link in memory and then stores it through its IPersistFile
 * interface; loading goes the other way. Failed calls become an Error through Check, except where
 * an empty text is the answer.
 */
#include "platform/Shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/Com.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace kestrune::shell {

namespace {

void Check(HRESULT hr, const std::wstring& what) {
  if (FAILED(hr)) throw Error(what, static_cast<unsigned long>(hr));
}

// Takes the getter as a member pointer, so one routine serves several fields. A getter that fails
// gives an empty text, and the result is cut at the first null.
std::wstring Field(HRESULT (STDMETHODCALLTYPE IShellLinkW::*get)(LPWSTR, int), IShellLinkW* link) {
  std::wstring text(32768, L'\0');
  if (FAILED((link->*get)(&text[0], static_cast<int>(text.size())))) return {};
  text.resize(wcslen(text.c_str()));
  return text;
}

}  // namespace

std::wstring DesktopFolder() {
  wchar_t* path = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_CREATE, nullptr, &path);
  std::wstring folder = SUCCEEDED(hr) && path ? path : L"";
  // The shell's string is freed whether or not the call succeeded, so the check that may throw has
  // to come after this.
  CoTaskMemFree(path);
  Check(hr, L"The desktop folder cannot be found");
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  // Trailing separators are gone by now, but a root such as "C:\" keeps its own, as it is just
  // three characters long.
  return folder;
}

std::wstring DocumentsFolder() {
  wchar_t* path = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path);
  std::wstring folder = SUCCEEDED(hr) && path ? path : L"";
  CoTaskMemFree(path);
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

void SaveShortcut(const std::wstring& link, const Shortcut& shortcut) {
  // Declared before the interface pointers, so it is destroyed after they are.
  com::Scope comScope;
  const std::wstring what = L"Unable to create the shortcut " + link;
  com::Ptr<IShellLinkW> shellLink;
  Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                         reinterpret_cast<void**>(shellLink.out())),
        what);
  Check(shellLink->SetPath(shortcut.target.c_str()), what);
  Check(shellLink->SetArguments(shortcut.arguments.c_str()), what);
  Check(shellLink->SetWorkingDirectory(shortcut.workingDir.c_str()), what);
  Check(shellLink->SetShowCmd(SW_SHOWNORMAL), what);
  com::Ptr<IPersistFile> file;
  Check(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out())), what);
  // Nothing reaches the disk before this call. The test hook stands in for it with an
  // access-denied result.
  Check(files::testing::OperationFails(link) ? E_ACCESSDENIED : file->Save(link.c_str(), TRUE), what);
}

Shortcut LoadShortcut(const std::wstring& link) {
  com::Scope comScope;
  const std::wstring what = L"Unable to read the shortcut " + link;
  com::Ptr<IShellLinkW> shellLink;
  Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                         reinterpret_cast<void**>(shellLink.out())),
        what);
  com::Ptr<IPersistFile> file;
  Check(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out())), what);
  Check(file->Load(link.c_str(), STGM_READ), what);
  Shortcut s;
  std::wstring target(32768, L'\0');
  // SLGP_RAWPATH gives the path as stored, with environment variables not expanded. A failure here
  // leaves the target empty and does not throw.
  if (SUCCEEDED(shellLink->GetPath(&target[0], static_cast<int>(target.size()), nullptr, SLGP_RAWPATH)))
    s.target = target.c_str();
  s.arguments = Field(&IShellLinkW::GetArguments, shellLink.get());
  s.workingDir = Field(&IShellLinkW::GetWorkingDirectory, shellLink.get());
  return s;
}

}  // namespace kestrune::shell
