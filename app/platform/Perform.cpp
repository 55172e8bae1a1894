#include "platform/Perform.h"

#include <windows.h>

#include <map>

#include "platform/Copy.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Holders.h"
#include "platform/LetterCase.h"
#include "platform/VirtualStore.h"

namespace kestrune::files {

namespace {

// A step the user or the shell turned down: nothing failed, and nothing is to be shown for it.
struct Declined : std::exception {};

// A move takes a name that must be free; only a file put back where it was may replace what took
// its place meanwhile (a folder is never moved over another).
enum class Moving { Forward, PuttingBack };

bool MoveEither(const std::wstring& from, const std::wstring& to, Moving moving) {
  const bool replace = moving == Moving::PuttingBack && !desktop::FolderExists(from);
  return replace ? MoveReplacing(from, to) : MoveToNewName(from, to);
}

void MoveOnce(const std::wstring& from, const std::wstring& to, Moving moving) {
  const std::wstring copy = BrowserCopy(from);
  if (!MoveEither(from, to, moving)) {
    const DWORD code = GetLastError();
    throw HeldError(DisplayPath(from), from, code);
  }
  // What the browser keeps of it in VirtualStore goes along, or the move is undone.
  const std::wstring copyTo = copy.empty() ? std::wstring() : BrowserCopyPlace(to);
  if (!copyTo.empty())
    for (size_t at = copyTo.find(L"\\VirtualStore\\"); at != std::wstring::npos && (at = copyTo.find(L'\\', at + 1)) != std::wstring::npos;)
      CreateDirectoryW(copyTo.substr(0, at).c_str(), nullptr);  // the folders on the way, as the system makes them
  if (!copyTo.empty() && !MoveEither(copy, copyTo, moving)) {
    const DWORD code = GetLastError();
    MoveEither(to, from, Moving::PuttingBack);
    throw HeldError(DisplayPath(copy), copy, code);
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
  if (!ReadAll(path, before)) throw CannotOpen(path, GetLastError());
  return [path, before] { ReplaceAtomically(path, before); };
}

class Executor {
 public:
  Executor(const Plan& plan, Undo& undo) : plan_(plan), undo_(undo) {}

  void Do(const Step& step) {
    switch (step.kind) {
      case Step::Kind::MakeFolder:
        // One that exists already is used as it is; one that cannot be made fails the first
        // file written into it.
        if (MakeFolder(step.path)) Done(step, [path = step.path] { RemoveDirectoryW(path.c_str()); });
        return;
      case Step::Kind::Move:
        MoveName(step.from, step.path);
        return Done(step, [from = step.from, to = step.path] { MoveName(to, from, Moving::PuttingBack); });
      case Step::Kind::Stage:
        if (!staged_.count(step.path)) RefuseUnwritable(step.path);
        staged_[step.path] = &step;
        return;
      case Step::Kind::Flush: {
        auto it = staged_.find(step.path);
        if (it == staged_.end()) return;
        const Step& stage = *it->second;
        Write(step, [&] { ReplaceAtomically(stage.path, stage.bytes, step.durability); });
        staged_.erase(it);
        return;
      }
      case Step::Kind::Replace:
        return Write(step, [&] { ReplaceAtomically(step.path, step.bytes, step.durability); });
      case Step::Kind::TextCopy:
        return Write(step, [&] { TextCopy(step.from, step.path); });
      case Step::Kind::ByteCopy:
        return Write(step, [&] { ByteCopy(step.from, step.path); });
      case Step::Kind::ExtendList:
        return Write(step, [&] { ExtendButtonList(step.from, step.path, step.entry); });
      case Step::Kind::SaveShortcut:
        return Write(step, [&] { shell::SaveShortcut(step.path, step.shortcut); });
      case Step::Kind::Recycle: {
        std::wstring folder = step.path;
        while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
        // A folder that is gone is gone, wherever the shell put it: it is never put back in the
        // registry; one deleted for good is said to be.
        const desktop::Recycled where =
            desktop::FolderExists(folder) ? desktop::Recycle(folder, plan_.shellAsks, plan_.owner) : desktop::Recycled::Kept;
        if (where == desktop::Recycled::Kept) throw Declined();
        if (where == desktop::Recycled::ForGood) deletedForGood_.push_back(step.label);
        // The browser's copies of its files in VirtualStore go with it.
        if (const std::wstring copy = BrowserCopy(folder); !copy.empty()) desktop::Recycle(copy, false, plan_.owner);
        return;
      }
    }
  }

  // The labels of the folders the shell deleted for good.
  std::vector<std::wstring> TakeDeletedForGood() { return std::move(deletedForGood_); }

  // After a failure, a plan that keeps what is done writes what it staged so far; the first error
  // is the one to show.
  void WriteStaged() {
    for (const auto& [path, stage] : staged_) {
      try {
        ReplaceAtomically(path, stage->bytes);
      } catch (...) {
      }
    }
    staged_.clear();
  }

 private:
  bool PutsBack() const { return plan_.onFailure == OnFailure::PutBack; }

  template <class F>
  void Write(const Step& step, F write) {
    // Only a plan that puts back needs the old bytes.
    std::function<void()> back = PutsBack() ? Restorer(step.path) : nullptr;
    write();
    Done(step, std::move(back));
  }
  void Done(const Step& step, std::function<void()> back) {
    if (back) undo_.Add(step.label, std::move(back));
  }

  const Plan& plan_;
  Undo& undo_;
  std::map<std::wstring, const Step*> staged_;
  std::vector<std::wstring> deletedForGood_;
};

}  // namespace

Outcome Perform(const Plan& plan, Undo& undo) {
  Outcome outcome;
  Executor executor(plan, undo);
  for (size_t i = 0; i < plan.steps.size(); ++i) {
    const Step& step = plan.steps[i];
    try {
      executor.Do(step);
    } catch (const std::exception& e) {
      outcome.done = false;
      outcome.failedAt = i;
      outcome.declined = dynamic_cast<const Declined*>(&e) != nullptr;
      outcome.failedStep = step.label;
      outcome.error = std::current_exception();
      if (const auto* error = dynamic_cast<const Error*>(&e)) outcome.reason = error->text();
      if (plan.onFailure == OnFailure::PutBack)
        outcome.notPutBack = undo.Run();
      else
        executor.WriteStaged();
      return outcome;
    }
  }
  outcome.deletedForGood = executor.TakeDeletedForGood();
  return outcome;
}

}  // namespace kestrune::files
