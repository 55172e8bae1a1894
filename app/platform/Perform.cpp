#include "platform/Perform.h"

#include <windows.h>

#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Holders.h"
#include "platform/LetterCase.h"

namespace kestrune::files {

namespace {

// A move takes a name that must be free; only a file put back where it was may replace what took
// its place meanwhile (a folder is never moved over another).
enum class Moving { Forward, PuttingBack };

void MoveOnce(const std::wstring& from, const std::wstring& to, Moving moving) {
  const bool replace = moving == Moving::PuttingBack && !desktop::FolderExists(from);
  if (!(replace ? MoveReplacing(from, to) : MoveToNewName(from, to))) {
    const DWORD code = GetLastError();
    throw HeldError(DisplayPath(from), from, code);
  }
}

// A name that changes in letter case alone is the same name to the file system, which would leave
// it as it was: it goes through a name of its own.
void MoveName(const std::wstring& from, const std::wstring& to, Moving moving = Moving::Forward) {
  if (from == to || !fold::SameFileName(from, to)) return MoveOnce(from, to, moving);
  const std::wstring aside = from + L".renaming";
  MoveOnce(from, aside, Moving::Forward);
  try {
    MoveOnce(aside, to, Moving::Forward);
  } catch (...) {
    if (desktop::FolderExists(aside))
      MoveToNewName(aside, from);
    else
      MoveReplacing(aside, from);
    throw;
  }
}

// What puts a file back as it was before a step wrote it: its old bytes, or no file.
std::function<void()> Restorer(const std::wstring& path) {
  std::string before;
  if (!desktop::FileExists(path)) return [path] { DeleteHeld(path); };
  if (!ReadAll(path, before)) throw Error(L"Cannot open file " + DisplayPath(path), GetLastError());
  return [path, before] { ReplaceAtomically(path, before); };
}

void Do(const Step& step, Undo& undo) {
  switch (step.kind) {
    case Step::Kind::Move: {
      MoveName(step.from, step.path);
      undo.Add(step.label, [from = step.from, to = step.path] { MoveName(to, from, Moving::PuttingBack); });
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
