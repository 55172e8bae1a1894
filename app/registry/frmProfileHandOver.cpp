// Before a profile is deleted: what other profiles use inside its folder moves to them, when the
// user says so.
#include <map>
#include <optional>

#include "frmProfile.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Perform.h"
#include "registry/HandOver.h"
#include "registry/Registry.h"

namespace kestrune {

namespace {

// A path without a separator comes back whole; "C:\Opera\opera6.ini" gives "C:\Opera".
std::wstring FolderOf(const std::wstring& file) {
  const size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? file : file.substr(0, slash);
}

// Without a backslash, npos + 1 wraps to 0 and the whole text is the name.
std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

bool Exists(const std::wstring& path) { return desktop::FolderExists(path) || desktop::FileExists(path); }

}  // namespace

// Only plans: files are read and edited in memory, and the caller performs `steps` together with
// the deletion. False ends the deletion, after a No or a value that cannot be written; true with
// `steps` untouched means there is nothing to hand over.
bool TfrmProfile::HandOverShared(const std::wstring& name, const std::wstring& folder, files::Plan& steps,
                                 std::vector<std::wstring>& report) {
  // Trailing backslashes go, but three characters stay, so that "C:\" remains a root.
  std::wstring dir = folder;
  while (dir.size() > 3 && dir.back() == L'\\') dir.pop_back();
  const std::wstring base = PlaceOf(name).browserDir;
  // `uses` and `docs` grow together, so one index names a settings file in both; the edits below
  // rely on it.
  std::vector<registry::ProfileUse> uses;
  std::vector<ini::Document> docs;
  for (const SettingsFileOf& other : SettingsFilesBesides(name)) {
    ini::Document doc = LoadDocument(other.path);
    std::vector<registry::Reference> refs = registry::ReferencesInto(doc, dir, base, desktop::LongPath);
    if (refs.empty()) continue;
    // The default install's folder is taken from its settings file, not looked up by name like a
    // profile's.
    const std::wstring own = other.name == registry::kDefaultInstallName ? FolderOf(other.path) : PlaceOf(other.name).profileDir;
    uses.push_back({other.name, own, other.path, std::move(refs)});
    docs.push_back(std::move(doc));
  }
  const registry::HandOverPlan plan = registry::PlanHandOver(dir, name, uses, base, Exists);
  if (plan.empty()) return true;

  // Each profile with what it uses, in order.
  std::wstring question = Compose(lang::Msg::SharedLead, name, lang::Msg::SharedTail);
  std::map<std::wstring, std::wstring> usedBy;
  std::vector<std::wstring> order;
  for (const registry::HandOverItem& item : plan.items)
    for (const std::wstring& user : item.users) {
      // The map sorts by name, so `order` keeps the sequence in which users first appear.
      if (!usedBy.count(user)) order.push_back(user);
      std::wstring& list = usedBy[user];
      list += (list.empty() ? L"" : L", ") + NameOf(item.from);
    }
  // A profile with references but no item to move is shown with the folder itself. One with two
  // settings files is in `uses` twice, and the count check lists it once.
  for (const registry::ProfileUse& use : uses)
    if (!usedBy.count(use.name)) {
      order.push_back(use.name);
      usedBy[use.name] = DisplayPath(dir);
    }
  for (const std::wstring& user : order) question += L"\n" + user + L": " + usedBy[user];
  question += L"\n\n" + Message(lang::Msg::SharedAsk);
  if (services().Message(hwnd(), question, ui::MsgKind::Confirm, ui::MsgButtons::YesNoDefaultNo) != IDYES) return false;

  // Recorded now, while every item is still at its old place.
  std::vector<bool> present;
  for (const registry::HandOverItem& item : plan.items) present.push_back(Exists(item.from));
  // A document that no edit changed keeps an empty optional, apart from one with new bytes.
  std::vector<std::optional<std::string>> edited(uses.size());
  for (size_t u = 0; u < uses.size(); ++u) {
    // The edits touch only the loaded documents, so returning here leaves every file as it was.
    for (const registry::HandOverEdit& e : plan.edits)
      if (e.use == u && docs[u].SetAt(e.at, e.value) != ini::EditError::None) {
        services().Message(hwnd(), Message(lang::Msg::HandOverFailed) + L"\n" + UnableToWrite(uses[u].file).text(),
                           ui::MsgKind::Error, ui::MsgButtons::Ok);
        return false;
      }
    if (docs[u].changed()) edited[u] = docs[u].bytes();
  }
  steps = registry::HandOverSteps(plan, present, uses, edited);
  for (const registry::HandOverItem& item : plan.items) {
    std::wstring users;
    for (const std::wstring& user : item.users) users += (users.empty() ? L"" : L", ") + user;
    report.push_back(DisplayPath(item.from) + L" \x2192 " + DisplayPath(item.to) + L" (" + users + L")");
  }
  return true;
}

}  // namespace kestrune
