// The install folder's write access: the check at start-up, the one-time fix on the user's Yes,
// and the one refusal every writing action asks for.
#include "frmProfile.h"
#include "platform/Error.h"
#include "platform/GrantAccess.h"
#include "platform/InstallAccess.h"
#include "platform/VirtualStore.h"

namespace kestrune {

namespace {

lang::Msg StepOf(access::Failure failure) {
  switch (failure) {
    case access::Failure::NotAFolder: return lang::Msg::GrantStepNotAFolder;
    case access::Failure::AccessEntries: return lang::Msg::GrantStepRights;
    case access::Failure::VirtualStore: return lang::Msg::GrantStepVirtualStore;
    default: return lang::Msg::GrantStepCommand;
  }
}

}  // namespace

void TfrmProfile::CheckInstallAccess() {
  installAccess.refusal = access::InstallWriteRefusal(installDir);
  installAccess.writable = installAccess.refusal == 0;
  if (installAccess.writable) return;
  const std::wstring folder = DisplayPath(installDir);
  const std::wstring ask =
      WithReason(Compose(lang::Msg::AccessLead, folder, lang::Msg::AccessTail), SystemReason(installAccess.refusal)) +
      L".\n\n" + Message(lang::Msg::AccessAsk);
  if (services().Message(hwnd(), ask, ui::MsgKind::Confirm, ui::MsgButtons::YesNo) != IDYES) return;

  unsigned long exitCode = 0, code = 0;
  lang::Msg step;
  if (!services().RunElevated(hwnd(), programPath_, access::GrantAccessArguments(installDir), exitCode)) {
    step = lang::Msg::GrantStepStart;
    code = exitCode;
  } else if (exitCode != 0) {
    step = StepOf(access::FailureOf(exitCode));
    code = access::SystemCodeOf(exitCode);
  } else if ((installAccess.refusal = access::InstallWriteRefusal(installDir)) != 0) {
    step = lang::Msg::GrantStepStill;
    code = installAccess.refusal;
  } else {
    installAccess.writable = true;
    files::SetVirtualStore(installDir, access::LocalAppData());  // the fix moved the browser's copies over
    return;
  }
  const std::wstring failed = WithReason(Compose(lang::Msg::GrantFailedLead, folder, lang::Msg::GrantFailedTail),
                                         Message(step));
  services().Message(hwnd(), WithReason(failed, SystemReason(code)) + L".\n\n" + Message(lang::Msg::GrantGoesOn),
                     ui::MsgKind::Error, ui::MsgButtons::Ok);
}

bool TfrmProfile::RefusedReadOnlyInstall() {
  if (installAccess.writable) return false;
  services().Message(hwnd(), Compose(lang::Msg::ReadOnlyLead, DisplayPath(installDir), lang::Msg::ReadOnlyTail),
                     ui::MsgKind::Error, ui::MsgButtons::Ok);
  return true;
}

}  // namespace kestrune
