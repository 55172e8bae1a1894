#pragma once
// An earlier profile brought up to date, as a plan: its settings file gets the default install's
// values in one write, whole or not at all, and only when they change anything. The run enters
// each profile into Profiles.ini once its plan is done.

#include <string>

#include "creation/SettingsTables.h"
#include "ini/IniDocument.h"
#include "platform/Plan.h"

namespace kestrune::upgrade {

// `bytes`: the settings file as read (empty when it is missing). Throws what a write would raise.
files::Plan UpgradeSteps(const std::wstring& settingsFile, std::string bytes, const creation::SourceValues& source,
                         const std::wstring& date, const ini::Charset& charset);

}  // namespace kestrune::upgrade
