#pragma once
// Handing over what other profiles use of a profile that is deleted: each file or folder inside it
// that another profile's settings point to moves into the folder of the first profile that uses
// it, and every profile that used it is pointed there. Plain code: the window asks and moves.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Plan.h"
#include "registry/References.h"

namespace kestrune::registry {

// One settings file besides the deleted profile's, with what it points to inside that folder.
struct ProfileUse {
  std::wstring name;    // the profile ("Opera" for the default install)
  std::wstring folder;  // its own folder, where what it is handed goes
  std::wstring file;    // its settings file
  std::vector<Reference> refs;
};

// A file or folder directly inside the deleted profile's folder, and where it goes.
struct HandOverItem {
  std::wstring from, to;
  std::wstring receiver;            // the first profile that uses it
  std::vector<std::wstring> users;  // every profile that uses it, in order
};

// A value of a use's settings file, pointed to where the item it names went.
struct HandOverEdit {
  size_t use;  // index into the uses
  ini::Document::KeyAt at;
  std::wstring value;
};

struct HandOverPlan {
  std::vector<HandOverItem> items;
  std::vector<HandOverEdit> edits;
  bool empty() const { return edits.empty(); }
};

// `uses` in registry order, the default install last. An item keeps its name in its receiver's
// folder unless `exists` finds one of that name there, or another item took it: it is then called
// "<name> (<deleted profile>)" before its extension, with a number after the profile's name when
// that is taken too. A value naming the deleted folder itself points to the use's own folder.
HandOverPlan PlanHandOver(const std::wstring& folder, const std::wstring& deletedName, const std::vector<ProfileUse>& uses,
                          const std::wstring& base, const std::function<bool(const std::wstring&)>& exists);

// The hand-over as one plan, put back whole on a failure: each item that is `present` moves to its
// receiver, then each use's settings file that `edited` gives new bytes is written. Each step is
// labelled with its path.
files::Plan HandOverSteps(const HandOverPlan& plan, const std::vector<bool>& present, const std::vector<ProfileUse>& uses,
                          const std::vector<std::optional<std::string>>& edited);

// A deletion as one plan, put back whole when a step fails or the folder stays: the hand-over
// first, then Profiles.ini without the entry (so that a registered profile always has its folder),
// then the folder to the recycle bin.
files::Plan DeletionSteps(files::Plan handOver, const std::wstring& registryPath,
                          std::optional<std::string> registryBytes, const std::wstring& folder);

}  // namespace kestrune::registry
