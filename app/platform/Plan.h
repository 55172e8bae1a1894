#pragma once
// An action that changes several files, planned first as a list of steps and then performed by
// one executor, so that every action puts back what it did in the same way. The plan is plain
// data: plan builders are tested without touching a file.

#include <string>
#include <vector>

#include "platform/Shortcut.h"

namespace kestrune::files {

struct Step {
  enum class Kind {
    Move,          // `from` to `path` (a file or a folder; a change of letter case alone too)
    Replace,       // `path` gets `bytes`, through the one atomic writer
    SaveShortcut,  // `path` (a ".lnk") gets `shortcut`
  };
  Kind kind = Kind::Replace;
  std::wstring label;  // what the user is told failed
  std::wstring path;
  std::wstring from;
  std::string bytes;
  shell::Shortcut shortcut;
};

// What a failure does to the steps done before it.
enum class OnFailure {
  PutBack,   // everything done is put back, latest first
  KeepDone,  // what is done stays
};

struct Plan {
  std::vector<Step> steps;
  OnFailure onFailure = OnFailure::PutBack;

  void Move(std::wstring label, std::wstring from, std::wstring to) {
    steps.push_back({Step::Kind::Move, std::move(label), std::move(to), std::move(from), {}, {}});
  }
  void Replace(std::wstring label, std::wstring path, std::string bytes) {
    steps.push_back({Step::Kind::Replace, std::move(label), std::move(path), {}, std::move(bytes), {}});
  }
  void Save(std::wstring label, std::wstring link, shell::Shortcut shortcut) {
    steps.push_back({Step::Kind::SaveShortcut, std::move(label), std::move(link), {}, {}, std::move(shortcut)});
  }
};

}  // namespace kestrune::files
