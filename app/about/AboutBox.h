#pragma once
// The About box, made and destroyed at each opening.

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TAboutBox : public ui::Form {
 public:
  explicit TAboutBox(TfrmProfile& main);

  void FormCreate();
  void PageLabelClick();
  void MailLabelClick();
  void PageLabelMouseMove();
  void MailLabelMouseMove();
  void Panel1MouseMove();

 private:
  TfrmProfile& main_;
};

// The blue and red of the two links.
inline constexpr COLORREF kLinkColor = RGB(0, 0, 255);
inline constexpr COLORREF kHoverColor = RGB(255, 0, 0);

// The running program's name and version from its version resource ("Kestrune 3.11.0.0"); empty
// without one.
std::wstring ProgramVersion();

}  // namespace kestrune
