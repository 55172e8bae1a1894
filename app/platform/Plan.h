#pragma once
// An action that changes several files, planned first as a list of steps and then performed by
// one executor, so that every action puts back what it did in the same way. The plan is plain
// data: plan builders are tested without touching a file.

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Shortcut.h"

namespace kestrune::files {

struct Step {
  enum class Kind {
    MakeFolder,    // `path`, one level; one that exists already is used as it is
    Move,          // `from` to `path` (a file or a folder; a change of letter case alone too)
    Replace,       // `path` gets `bytes`, through the one atomic writer
    TextCopy,      // `from` copied to `path` by the text copy
    ByteCopy,      // `from` copied to `path` byte for byte
    ExtendList,    // the button list `from` copied to `path` with `entry` added
    Stage,         // `path` will hold `bytes`: written at its Flush, or when a later step fails
                   // and the plan keeps what is done. The first stage of a path checks that the
                   // file can be written now; one never flushed only checks.
    Flush,         // `path` gets its latest stage
    SaveShortcut,  // `path` (a ".lnk") gets `shortcut`
    Recycle,       // the folder `path` goes to the recycle bin, through the shell and its question;
                   // the step is declined when the folder stays, and cannot be put back
  };
  Kind kind = Kind::Replace;
  std::wstring label;  // what the user is told failed
  std::wstring path;
  std::wstring from;
  std::string bytes;
  std::wstring entry;
  shell::Shortcut shortcut;
  Durability durability = Durability::Flushed;
};

// What a failure does to the steps done before it.
enum class OnFailure {
  PutBack,   // everything done is put back, latest first
  KeepDone,  // what is done stays, staged files included
};

struct Plan {
  std::vector<Step> steps;
  OnFailure onFailure = OnFailure::PutBack;
  void* owner = nullptr;  // the window (a HWND) that owns the shell's boxes
  // A Recycle step asks through the shell's confirmation; a command that was asked for the
  // deletion already goes without it.
  bool shellAsks = true;

  void Add(Step::Kind kind, std::wstring label, std::wstring path, std::wstring from = {}, std::string bytes = {}) {
    Step step;
    step.kind = kind;
    step.label = std::move(label);
    step.path = std::move(path);
    step.from = std::move(from);
    step.bytes = std::move(bytes);
    steps.push_back(std::move(step));
  }
  void Move(std::wstring label, std::wstring from, std::wstring to) {
    Add(Step::Kind::Move, std::move(label), std::move(to), std::move(from));
  }
  void Replace(std::wstring label, std::wstring path, std::string bytes, Durability durability = Durability::Flushed) {
    Add(Step::Kind::Replace, std::move(label), std::move(path), {}, std::move(bytes));
    steps.back().durability = durability;
  }
  void MakeFolder(std::wstring label, std::wstring path) { Add(Step::Kind::MakeFolder, std::move(label), std::move(path)); }
  void TextCopy(std::wstring label, std::wstring from, std::wstring to) {
    Add(Step::Kind::TextCopy, std::move(label), std::move(to), std::move(from));
  }
  void ByteCopy(std::wstring label, std::wstring from, std::wstring to) {
    Add(Step::Kind::ByteCopy, std::move(label), std::move(to), std::move(from));
  }
  void ExtendList(std::wstring label, std::wstring from, std::wstring to, std::wstring entry) {
    Add(Step::Kind::ExtendList, std::move(label), std::move(to), std::move(from));
    steps.back().entry = std::move(entry);
  }
  void Stage(std::wstring label, std::wstring path, std::string bytes) {
    Add(Step::Kind::Stage, std::move(label), std::move(path), {}, std::move(bytes));
  }
  void Flush(std::wstring label, std::wstring path) { Add(Step::Kind::Flush, std::move(label), std::move(path)); }
  void Recycle(std::wstring label, std::wstring folder) { Add(Step::Kind::Recycle, std::move(label), std::move(folder)); }
  void Save(std::wstring label, std::wstring link, shell::Shortcut shortcut) {
    Add(Step::Kind::SaveShortcut, std::move(label), std::move(link));
    steps.back().shortcut = std::move(shortcut);
  }
};

}  // namespace kestrune::files
