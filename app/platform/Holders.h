#pragma once
// Which programs hold a file open, as the system's Restart Manager tells, for the message of a
// file that stayed refused.

#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/Retry.h"

namespace kestrune::files {

// The programs holding `path` open; none where the system cannot tell (no Restart Manager, or one
// that knows nothing of it, as under Wine).
std::vector<Holder> HoldersOf(const std::wstring& path);

// The words before the holders' names ("in use by"), in the user's language; set as the texts load.
void SetInUseWording(std::wstring wording);

// Error(text, code), naming the programs that hold `path` when the code is a refusal that may
// have passed.
Error HeldError(const std::wstring& text, const std::wstring& path, unsigned long code);

}  // namespace kestrune::files
