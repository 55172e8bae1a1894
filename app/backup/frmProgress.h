#pragma once
// The progress window of a long backup or restore: what is being done, a bar and Cancel. It shows
// only once the work has run for a moment, so that a small profile is done without it.

#include <cstdint>
#include <string>

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TfrmProgress : public ui::Form {
 public:
  TfrmProgress(TfrmProfile& main, std::wstring title, std::wstring what, std::wstring path);
  ~TfrmProgress() override;
  // Told the work done and the work in all; false once the user has cancelled.
  bool Step(std::uint64_t done, std::uint64_t total);

 private:
  TfrmProfile& main_;
  std::wstring title_, what_, path_;
  unsigned long started_;
  bool shown_ = false, cancelled_ = false;
};

// The progress window's layout: client area 320 by 106.
const ui::FormLayout& ProgressFormLayout();

namespace testing {
// How long the work runs before the window shows, in milliseconds (0: at once).
void SetProgressDelay(unsigned long ms);
}  // namespace testing

}  // namespace kestrune
