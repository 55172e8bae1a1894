#pragma once
// Whole-file reads and atomic replacement, with a test mode that makes chosen reads and writes fail.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::files {

namespace testing {
enum class Fault;
}

// What identifies a version of a file cheaply: existence, size and time of last write.
struct Stamp {
  bool exists = false;
  unsigned long long size = 0;
  unsigned long long writeTime = 0;  // 100 ns units since 1601
  unsigned long attributes = 0;
  bool operator==(const Stamp& o) const {
    return exists == o.exists && size == o.size && writeTime == o.writeTime;
  }
};

Stamp StampOf(const std::wstring& path);
unsigned long long Now();  // the clock in the units of Stamp::writeTime

// False when the file does not exist or cannot be read.
bool ReadAll(const std::wstring& path, std::string& bytes);
// The bytes of a file about to be written whole from them: empty when it is missing. Throws
// "Unable to write to <path>" with the system's reason when it is there but cannot be read, since
// written from an empty reading it would lose what it holds.
std::string BytesToRewrite(const std::wstring& path);

// How soon a replaced file must be on the disk: flushed before the call returns (every copy and
// settings file), or when the system writes it in its own time, where losing the write to a power
// cut costs less than waiting for the disk.
enum class Durability { Flushed, Lazy };

// The one way a file is given new contents here. Writes the bytes to a temporary file in the same
// folder and puts it in place of `path`, keeping the old file's attributes; the old file stays
// whole when anything fails. A read-only file is refused, and so is a file that another program
// holds open without letting others write to it. When another program holds the file open
// sharing reading and writing, so that it cannot be replaced, the bytes go into the file itself;
// the complete temporary copy stays beside it until that write is done (and is left there when it
// fails). Leftover temporary copies of the file are removed by the next successful write that
// replaces it (a write that makes the file new leaves them to the write after it). Throws
// Error "Unable to write to <path>".
void ReplaceAtomically(const std::wstring& path, const std::string& bytes, Durability durability = Durability::Flushed);
// The same with the bytes given as pieces in order, so that a large edited file is written from
// its parts without being put together first.
using Pieces = std::vector<std::string_view>;
void ReplaceAtomically(const std::wstring& path, const Pieces& bytes, Durability durability = Durability::Flushed);

// ReplaceAtomically for bytes that come in blocks (a copy made as its source is read): the
// checks and the temporary copy on construction, the blocks into the copy, and on Finish the
// flush, the replacement (or the write in place), the attributes and the leftovers. Every write
// and the replacement go through it. An error, or the end of the object before Finish, removes
// the temporary copy and leaves the file as it was. Each throws Error "Unable to write to <path>".
class Replacement {
 public:
  explicit Replacement(const std::wstring& path, Durability durability = Durability::Flushed);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  void Write(std::string_view bytes);
  void Finish();

 private:
  [[noreturn]] void Fail(unsigned long code);
  void Abandon();

  std::wstring path_, copy_;
  void* handle_;
  unsigned long oldAttributes_;
  bool existed_;
  bool away_ = false;  // the copy is in the temporary folder: the file is written in place
  Durability durability_;
  testing::Fault fault_;
  unsigned long long size_ = 0;
};

// Throws "Unable to write to <path>" unless a write of `path` could succeed now: the file is not
// read-only, its folder exists, and no other program holds it open without sharing writes.
void RefuseUnwritable(const std::wstring& path);

// The temporary copies of `path` that a failed or interrupted write has left beside it.
std::vector<std::wstring> LeftoverCopies(const std::wstring& path);

bool Exists(const std::wstring& path);

// Counts this program's changes to files (replacements and moves, tried or done), so that a
// reading taken before one is known to be old.
unsigned long long Changes();

// Every replace, move and deletion below, and the checks before a write, try again for about
// three seconds while the system refuses in a way that may pass (a virus scanner or an indexer
// holding a new file for a moment), before they fail or fall back. A simulated failure of the test
// mode is not tried again.

// Renames `from` to `to`, replacing an existing `to`: only for a file meant to take the place of
// another. False when the system refuses; its last error says why.
bool MoveReplacing(const std::wstring& from, const std::wstring& to);
// Renames a file or folder to a name that must be free: a `to` that is there already (one that
// appeared meanwhile) is never replaced, and the move fails. False when the system refuses.
bool MoveToNewName(const std::wstring& from, const std::wstring& to);
// Deletes a file; true when it is gone (or was not there).
bool DeleteHeld(const std::wstring& path);
// The size of a file in bytes; 0 when it cannot be read.
unsigned long long SizeOf(const std::wstring& path);
// Deletes a folder this program has just made, with everything in it, for good: only for one
// whose every file it wrote itself (a restore that failed half-way).
void RemoveMadeFolder(const std::wstring& folder);

// A new temporary copy of `path` in its folder, named so that LeftoverCopies finds it, open for
// writing (a HANDLE); `copy` gets its name. INVALID_HANDLE_VALUE when none can be made.
void* CreateTemporaryCopy(const std::wstring& path, std::wstring& copy);

// Throws "Unable to write to <path>" for a read-only file (or a folder in its place). Windows
// refuses to replace such a file; Wine running as root would not, so the check is ours.
void RefuseReadOnly(const std::wstring& path);

namespace testing {
// Where a simulated failure strikes while a file is replaced. WriteInPlaceHalf strikes only when
// the file is written in place (another program holds it open): half of the bytes get there.
enum class Fault { None, CreateTemporary, WriteHalf, Replace, WriteInPlaceHalf };
// Chooses, for each replacement, whether and where it fails. An empty function ends the test mode.
void SetWriteFault(std::function<Fault(const std::wstring& path)> chooser);
// Chooses, for each whole-file read, whether it fails as a denied or broken read does. An empty
// function ends the test mode.
void SetReadFault(std::function<bool(const std::wstring& path)> fails);

// Every write of a file, rename, copy and new folder of the program is one file operation, counted
// here. FailOperation(n) starts the count again and makes the n-th operation fail as the system
// would (a write leaves no file in place, a rename or a new folder does not happen); 0 lets every
// operation pass.
void FailOperation(unsigned long long n);
// The operations since the last FailOperation, with the path each was on.
const std::vector<std::wstring>& Operations();
// For the program's file code: counts one operation on `path`; true when it is the one to fail.
bool OperationFails(const std::wstring& path);
}  // namespace testing

}  // namespace kestrune::files
