#pragma once
// The one executor of plans: performs the steps in order, through the atomic writer for every
// replacement, and on a failure follows the plan's policy.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/Plan.h"
#include "platform/Undo.h"

namespace kestrune::files {

struct Outcome {
  bool done = true;
  bool declined = false;                  // the failed step was declined (a folder that stayed)
  size_t failedAt = 0;                    // the index of the step that failed
  std::wstring failedStep;                // the label of the step that failed
  std::wstring reason;                    // the error it raised, with the system's reason
  std::vector<std::wstring> notPutBack;   // labels of the steps that could not be put back
  std::exception_ptr error;               // what the failed step raised, to raise again
  std::vector<std::wstring> deletedForGood;  // labels of the items the shell deleted for good
};

// Performs `plan`. What was done stays undoable in `undo`, so that a caller can still put it all
// back after the plan (as a deletion does when the folder stays after all).
Outcome Perform(const Plan& plan, Undo& undo);

}  // namespace kestrune::files
