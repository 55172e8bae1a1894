#pragma once
// Virus scanners and indexers hold a newly written file for a moment, so that a replace, a rename
// or a deletion is refused where the same call a moment later succeeds. These are the plain rules
// of trying again and of telling who holds a file; the system calls are Files.cpp's.

#include <functional>
#include <string>
#include <vector>

namespace kestrune::files {

// The waits between attempts, in milliseconds: short at first, growing to half a second, about
// three seconds in all.
std::vector<unsigned long> RetryWaits();

// Whether the system's code is a refusal that may pass: access denied (5), a sharing violation
// (32) or a lock violation (33).
bool MayPass(unsigned long code);

// Runs `attempt` (the system's code of its failure, 0 for success) until it succeeds, fails with a
// code that does not pass, or the waits of RetryWaits are used up, calling `wait` with each of
// them in between. Returns the last attempt's code.
unsigned long Retried(const std::function<unsigned long()>& attempt, const std::function<void(unsigned long ms)>& wait);

// A program that holds a file open, as the system names it.
struct Holder {
  std::wstring name;  // the name the system shows for it ("Notepad")
  unsigned long id = 0;
};

// What follows the reason of a failure on a held file: "; <wording>: Notepad (1234), Explorer (88)";
// empty when no program is known to hold it.
std::wstring InUseBy(const std::vector<Holder>& holders, const std::wstring& wording);

}  // namespace kestrune::files
