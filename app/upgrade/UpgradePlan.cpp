#include "upgrade/UpgradePlan.h"

#include "creation/CreationPlan.h"

namespace kestrune::upgrade {

files::Plan UpgradeSteps(const std::wstring& settingsFile, std::string bytes, const creation::SourceValues& source,
                         const std::wstring& date, const ini::Charset& charset) {
  files::Plan plan;
  // The profiles done before a failure stay done, and are registered.
  plan.onFailure = files::OnFailure::KeepDone;
  creation::DraftSettings target(settingsFile, ini::Document(std::move(bytes), charset));
  creation::ApplyTableB(target, source, date);
  // Staged first: a file that cannot be written fails the profile even when its values are there
  // already; it is written only when they change it.
  plan.Stage(settingsFile, settingsFile, target.Bytes());
  if (target.doc().changed()) plan.Flush(settingsFile, settingsFile);
  return plan;
}

}  // namespace kestrune::upgrade
