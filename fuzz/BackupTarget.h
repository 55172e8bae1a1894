#pragma once
// One fuzz input for the reader of a backup's description (kestrune-backup.ini): any bytes.
//
// The judge: the reader refuses (nothing) or gives a description with a name, a folder, a browser
// folder and one of the two settings file names, whose button file and shared entries lie below
// their own folders of the archive; and that description written again reads back the same.

#include <string>
#include <string_view>

#include "backup/Backup.h"
#include "platform/LetterCase.h"

namespace kestrune::fuzz {

inline std::string CheckBackupDescription(const unsigned char* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<backup::Description> d = backup::ReadDescription(text);
  if (!d) return {};
  if (d->name.empty() || d->folder.empty() || d->browserFolder.empty()) return "accepted a description without a place";
  if (!fold::SameFileName(d->settingsFile, L"Opera6.ini") && !fold::SameFileName(d->settingsFile, L"Opera.ini"))
    return "accepted a settings file of another name";
  if (!d->buttonFile.empty() && d->buttonFile.rfind(backup::kButtonsFolder, 0) != 0) return "a button file outside buttons/";
  for (const backup::SharedItem& item : d->shared)
    if (item.entry.rfind(backup::kSharedFolder, 0) != 0) return "a shared entry outside shared/";
  const std::optional<backup::Description> again = backup::ReadDescription(backup::DescriptionText(*d));
  if (!again) return "a description written again is refused";
  if (again->name != d->name || again->folder != d->folder || again->browserFolder != d->browserFolder ||
      again->settingsFile != d->settingsFile || again->buttonDir != d->buttonDir || again->buttonFile != d->buttonFile ||
      again->date != d->date || again->version != d->version || again->shared.size() != d->shared.size())
    return "a description written again reads back otherwise";
  for (size_t i = 0; i < d->shared.size(); ++i)
    if (again->shared[i].entry != d->shared[i].entry || again->shared[i].path != d->shared[i].path)
      return "a shared entry written again reads back otherwise";
  return {};
}

}  // namespace kestrune::fuzz
