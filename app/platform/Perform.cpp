#include "platform/Perform.h"

#include <windows.h>

#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LetterCase.h"

namespace kestrune::files {

namespace {

void MoveOnce(const std::wstring& from, const std::wstring& to) {
  if (!MoveReplacing(from, to)) throw Error(DisplayPath(from), GetLastError());
}

// A name that changes in letter case alone is the same name to the file system, which would leave
// it as it was: it goes through a name of its own.
void MoveName(const std::wstring& from, const std::wstring& to) {
  if (from == to || !fold::SameFileName(from, to)) return MoveOnce(from, to);
  const std::wstring aside = from + L".renaming";
  MoveOnce(from, aside);
  try {
    MoveOnce(aside, to);
  } catch (...) {
    MoveReplacing(aside, from);
    throw;
  }
}

// What puts a file back as it was before a step wrote it: its old bytes, or no file.
std::function<void()> Restorer(const std::wstring& path) {
  std::string before;
  if (!desktop::FileExists(path)) return [path] { DeleteFileW(path.c_str()); };
  if (!ReadAll(path, before)) throw Error(L"Cannot open file " + DisplayPath(path), GetLastError());
  return [path, before] { ReplaceAtomically(path, before); };
}

void Do(const Step& step, Undo& undo) {
  switch (step.kind) {
    case Step::Kind::Move: {
      MoveName(step.from, step.path);
      undo.Add(step.label, [from = step.from, to = step.path] { MoveName(to, from); });
      return;
    }
    case Step::Kind::Replace: {
      auto back = Restorer(step.path);
      ReplaceAtomically(step.path, step.bytes);
      undo.Add(step.label, std::move(back));
      return;
    }
    case Step::Kind::SaveShortcut: {
      auto back = Restorer(step.path);
      shell::SaveShortcut(step.path, step.shortcut);
      undo.Add(step.label, std::move(back));
      return;
    }
  }
}

}  // namespace

Outcome Perform(const Plan& plan, Undo& undo) {
  Outcome outcome;
  for (const Step& step : plan.steps) {
    try {
      Do(step, undo);
    } catch (const std::exception& e) {
      outcome.done = false;
      outcome.failedStep = step.label;
      if (const auto* error = dynamic_cast<const Error*>(&e)) outcome.reason = error->text();
      if (plan.onFailure == OnFailure::PutBack) outcome.notPutBack = undo.Run();
      return outcome;
    }
  }
  return outcome;
}

}  // namespace kestrune::files
