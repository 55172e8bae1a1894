#pragma once
// A Toolbar Apply as a plan: the button file gets the two sets; a selection that starts its own
// button file first gets a copy of the shared one, which its settings file then names and its
// button list lists, and the sets go into the copy last.

#include <optional>
#include <string>
#include <vector>

#include "ini/IniDocument.h"
#include "platform/Plan.h"
#include "toolbar/ButtonFile.h"

namespace kestrune::toolbar {

struct ToolbarRequest {
  std::wstring buttonFile;    // the file the sets are read from
  std::string buttonBytes;    // its bytes
  std::vector<std::wstring> buttonNames;
  ButtonSets sets;
  // The selection's own button file, made from `buttonFile` as the text copy makes it.
  struct Own {
    std::wstring path, set;
    std::optional<std::pair<std::wstring, std::string>> settings;  // the settings file and its bytes
    std::optional<std::wstring> buttonList;                        // its button list, when there is one
    std::wstring entry;                                            // the line the list gets
  };
  std::optional<Own> own;
};

// Keeps what is done: the copy made before a failure stays, and the profile shows the buttons it
// had. Throws the error a write would raise (a set entry the file cannot hold).
files::Plan ToolbarSteps(const ToolbarRequest& request, const ini::Charset& charset);

}  // namespace kestrune::toolbar
