/*
 * Tests a typed name against the uses it is put to: a folder, parts of file names, a Profiles.ini
 * section and text in the code page. NameRefusal is the way in for a message to the user: it looks
 * at the reserved and taken names first, then runs CheckName and has MessageOf turn the broken
 * rule into a text. LongestPath is a separate measurement that NameRefusal does not make, so a
 * caller that needs the paths to fit asks for it as well. Nothing is kept between calls.
 */
#include "creation/NameCheck.h"

#include <algorithm>

#include "platform/LetterCase.h"
#include "registry/ProfilePlace.h"

namespace kestrune::creation {

namespace {

bool IsDeviceName(const std::wstring& name) {
  // The part before the first dot, without trailing blanks, decides ("con.txt", "NUL .x").
  std::wstring base = name.substr(0, name.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  // The literals below are in upper case, so the fold has to come before the comparisons:
  // "com1.log" is cut to "com1" and matches as "COM1".
  base = fold::FileName(base);
  static const wchar_t* const plain[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* device : plain)
    if (base == device) return true;
  // Exactly four characters, which also makes base[3] valid: "COM10" and "COM" are ordinary names,
  // and so is "COM0", whose digit is outside the range.
  if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
    const wchar_t d = base[3];
    // Windows reserves the superscript digits one to three as well.
    return (d >= L'1' && d <= L'9') || d == L'\u00B9' || d == L'\u00B2' || d == L'\u00B3';
  }
  return false;
}

bool IsOwnSection(const std::wstring& name, const ini::Charset& charset) {
  // Section names are matched trimmed of blanks and regardless of case; "NULL" is skipped exactly.
  const size_t first = name.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return false;
  const std::wstring trimmed = name.substr(first, name.find_last_not_of(L" \t") - first + 1);
  // Compared before the fold, so "null" stays usable while "general" is refused.
  if (trimmed == L"NULL") return true;
  const std::wstring upper = fold::Name(trimmed, charset);
  return upper == L"GENERAL" || upper == L"PROFILES" || upper == L"CONTROL";
}

// The name has to encode and also decode back to the same text, so a character stored as a
// lookalike is refused too.
bool SurvivesCodePage(const std::wstring& name, const ini::Charset& charset) {
  std::string bytes;
  return charset.Encode(name, bytes) && charset.Decode(bytes) == name;
}

}  // namespace

// The first broken rule is the one reported: "CON." gives Ends, not Device.
NameProblem CheckName(const std::wstring& name, const ini::Charset& charset) {
  // Has to come first, since front() and back() below need at least one character.
  if (name.empty()) return NameProblem::Character;
  for (wchar_t c : name) {
    if (c < 0x20) return NameProblem::Character;
    if (std::wstring_view(L"<>:\"/\\|?*]").find(c) != std::wstring_view::npos) return NameProblem::Character;
  }
  if (name.front() == L' ' || name.back() == L' ' || name.back() == L'.') return NameProblem::Ends;
  // The length test keeps a lone quote from counting as both ends of a pair.
  if (name.size() >= 2 && name.front() == L'\'' && name.back() == L'\'') return NameProblem::Quoted;
  if (IsDeviceName(name)) return NameProblem::Device;
  if (IsOwnSection(name, charset)) return NameProblem::OwnSection;
  return SurvivesCodePage(name, charset) ? NameProblem::None : NameProblem::CodePage;
}

// With browserDir "C:\Opera" and the name "Work" the profile folder has 22 characters, and 22 + 1
// + 12 + 16 gives 51. From nine characters on, the name plus ".adr" or ".win" is longer than
// "Contacts.adr" and decides instead.
size_t LongestPath(const std::wstring& name, const NameFolders& folders) {
  size_t longest = 0;
  if (!folders.browserDir.empty()) {
    const size_t profileDir = registry::BelowBrowserFolder(folders.browserDir, name).folder.size();
    // The longest file the profile folder receives: the bookmarks or window setup copy, or the
    // contacts copy ("Contacts.adr"), which also covers the folder limit of CreateDirectory.
    const size_t file = std::max(name.size() + 4, std::wstring(L"Contacts.adr").size());
    longest = std::max(longest, profileDir + 1 + file + kTemporaryCopyExtra);
  }
  if (!folders.buttonDir.empty())
    longest = std::max(longest, registry::OwnButtonFileIn(folders.buttonDir, name).size() + kTemporaryCopyExtra);
  // The shell writes the shortcut itself.
  if (!folders.desktopDir.empty())
    longest = std::max(longest, folders.desktopDir.size() + 1 + name.size() + std::wstring(L".lnk").size());
  return longest;
}

bool DiffersOnlyInCase(const std::vector<std::wstring>& registered, const std::wstring& name,
                       const ini::Charset& charset) {
  return std::any_of(registered.begin(), registered.end(), [&](const std::wstring& other) {
    return other != name && fold::SameName(other, name, charset);
  });
}

// None shares the fallback with Character; NameRefusal calls this for a broken rule only.
lang::Msg MessageOf(NameProblem problem) {
  switch (problem) {
    case NameProblem::Ends:
      return lang::Msg::BadEnds;
    case NameProblem::Device:
      return lang::Msg::DeviceName;
    case NameProblem::Quoted:
      return lang::Msg::QuotedName;
    case NameProblem::OwnSection:
      return lang::Msg::OwnSection;
    case NameProblem::CodePage:
      return lang::Msg::OutsideCodePage;
    case NameProblem::None:
    case NameProblem::Character:
      break;
  }
  return lang::Msg::BadCharacter;
}

std::wstring NameRefusal(const std::wstring& name, const std::vector<std::wstring>& registered,
                         const ini::Charset& charset, const std::vector<std::wstring>& messages) {
  using lang::Msg;
  // CheckName would report an empty name as a bad character, so it gets its own message before
  // that.
  if (name.empty()) return lang::MessageText(messages, Msg::NoName);
  if (name == L"Opera") return lang::MessageText(messages, Msg::NameIsOpera);
  if (name == L"Opera 6") return lang::MessageText(messages, Msg::NameIsOpera6);
  // Names that differ in letter case only would share one folder and one registry section.
  if (std::find(registered.begin(), registered.end(), name) != registered.end() ||
      DiffersOnlyInCase(registered, name, charset))
    return lang::JoinMessage(messages, Msg::NameTakenLead, name, Msg::NameTakenTail);
  if (const NameProblem problem = CheckName(name, charset); problem != NameProblem::None)
    return lang::MessageText(messages, MessageOf(problem));
  return {};
}

}  // namespace kestrune::creation
