/*
 * Works out what renaming a profile changes in its settings, the button list and the registry
 * text, without touching a file itself. The text is split into lines with their line ends kept
 * aside, so that lines which do not change can be put back exactly. RewriteFolder does the basic
 * step of moving a path from the old folder to the new; file names built from the profile's name
 * are handled after it, when the path already lies in the new folder. Names and folders are
 * matched in folded form, but the results are built from the original text.
 */
#include "registry/Rename.h"

#include "registry/RunningProfiles.h"

namespace kestrune::registry {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

bool SameText(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The text in one form for matching folders: upper case, "/" as "\", runs of separators as one
// (the two of a network path's start kept); `at[i]` is where character i came from.
std::wstring Folded(const std::wstring& s, std::vector<size_t>& at) {
  std::wstring out;
  at.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    const bool sep = IsSeparator(s[i]);
    // The size test lets a second separator through only at the very start: "\\srv//a" becomes
    // "\\SRV\A". Dropped characters get no entry in `at`; for "C:\\a" it holds 0, 1, 2, 4.
    if (sep && !out.empty() && out.back() == L'\\' && out.size() > 1) continue;
    out += sep ? L'\\' : FoldCase(s[i]);
    at.push_back(i);
  }
  return out;
}

// Splits at CR LF, a lone CR or a lone LF. `ends` has one item per line, so joining each line with
// its end gives back the text.
std::vector<std::wstring> Lines(const std::wstring& text, std::vector<std::wstring>& ends) {
  std::vector<std::wstring> lines;
  ends.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' && text[i] != L'\n') continue;
    lines.push_back(text.substr(start, i - start));
    const bool crlf = text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n';
    ends.push_back(crlf ? L"\r\n" : std::wstring(1, text[i]));
    if (crlf) ++i;
    start = i + 1;
  }
  // A last line without a line end gets an empty one. Text that finishes with a line end adds no
  // extra empty line.
  if (start < text.size()) {
    lines.push_back(text.substr(start));
    ends.push_back(L"");
  }
  return lines;
}

// The name of a section header line, or false when the line is none.
bool HeaderName(const std::wstring& line, std::wstring& name) {
  const std::wstring t = Trim(line);
  if (t.empty() || t[0] != L'[') return false;
  const size_t close = t.find(L']');
  // A header without "]" takes the rest of the line as its name.
  name = Trim(t.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
  return true;
}

// Key and value of a key line (comments and lines without "=" are none).
bool KeyLine(const std::wstring& line, std::wstring& key, std::wstring& value) {
  const std::wstring t = Trim(line);
  if (t.empty() || t[0] == L';') return false;
  const size_t eq = t.find(L'=');
  if (eq == std::wstring::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  // One matching pair of quotes is stripped. The length test keeps a lone quote from being taken
  // for both ends.
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return true;
}

}  // namespace

std::wstring RewriteFolder(const std::wstring& value, const std::wstring& oldDir, const std::wstring& newDir) {
  std::vector<size_t> at, ignored;
  const std::wstring v = Folded(value, at);
  std::wstring dir = Folded(oldDir, ignored);
  while (dir.size() > 1 && dir.back() == L'\\') dir.pop_back();
  if (dir.empty() || v.compare(0, dir.size(), dir) != 0) return value;
  if (v.size() > dir.size() && v[dir.size()] != L'\\') return value;  // "Home2" is not "Home"
  // Maps the match back to the unfolded text. With "C:/P//Home\a.adr" and the old folder
  // "C:\P\Home", the folded folder has 9 characters, at[8] is 9 and `end` is 10, so "\a.adr" is
  // kept as it was written.
  const size_t end = at[dir.size() - 1] + 1;
  std::wstring target = newDir;
  while (target.size() > 1 && IsSeparator(target.back())) target.pop_back();
  return target + value.substr(end);
}

std::vector<IniEntry> EntriesOf(const std::wstring& text) {
  std::vector<IniEntry> entries;
  std::vector<std::wstring> ends;
  bool inSection = false;
  std::wstring section, key, value;
  for (const std::wstring& line : Lines(text, ends)) {
    if (HeaderName(line, section)) {
      inSection = true;
      continue;
    }
    // Key lines ahead of the first header belong to no section and are left out.
    if (!inSection || !KeyLine(line, key, value)) continue;
    bool seen = false;
    // The first of several equal keys in a section wins, letter case aside, even when the
    // section's header occurs twice.
    for (const IniEntry& e : entries) seen = seen || (SameText(e.section, section) && SameText(e.key, key));
    if (!seen) entries.push_back({section, key, value});
  }
  return entries;
}

std::wstring OwnButtonFile(const std::wstring& name) { return name + L"_buttons.ini"; }

std::vector<IniEdit> SettingsEdits(const std::vector<IniEntry>& entries, const RenamePlan& plan) {
  std::vector<IniEdit> edits;
  for (const IniEntry& e : entries) {
    std::wstring value = RewriteFolder(e.value, plan.oldDir, plan.newDir);
    // `value` is in the new folder by now, hence the comparison with newDir. Renaming Home to Work
    // takes "C:\P\Home\Home.adr" to "C:\P\Work\Home.adr" and here to "C:\P\Work\Work.adr".
    for (const wchar_t* ext : {L".adr", L".win"})
      if (SamePath(value, plan.newDir + L"\\" + plan.oldName + ext, plan.newDir)) value = plan.newDir + L"\\" + plan.newName + ext;
    if (SameText(e.key, L"Button Set") && SameText(e.section, L"User Prefs") && SameText(value, OwnButtonFile(plan.oldName)))
      value = OwnButtonFile(plan.newName);
    // Values that come out the same produce no edit, so their spelling in the file is left alone.
    if (value != e.value) edits.push_back({e.section, e.key, value});
  }
  return edits;
}

bool RenameButtonList(std::vector<std::wstring>& lines, const RenamePlan& plan) {
  bool changed = false;
  const std::wstring oldFile = plan.buttonDir + L"\\" + OwnButtonFile(plan.oldName);
  // The first line is passed over and stays as it is.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::wstring line = RewriteFolder(lines[i], plan.oldDir, plan.newDir);
    if (!plan.buttonDir.empty() && SamePath(line, oldFile, plan.buttonDir))
      line = plan.buttonDir + L"\\" + OwnButtonFile(plan.newName);
    if (line != lines[i]) {
      lines[i] = line;
      changed = true;
    }
  }
  return changed;
}

std::wstring RenameRegistryEntry(const std::wstring& text, const RenamePlan& plan) {
  std::vector<std::wstring> ends;
  std::vector<std::wstring> lines = Lines(text, ends);
  // Tracks which section the current line is in, since number keys count only in [Profiles] and
  // "Profile Path" only in the renamed section.
  enum class In { Nothing, Profiles, Entry, Other } in = In::Nothing;
  bool renamed = false, entryDone = false;
  std::wstring name, key, value;
  for (std::wstring& line : lines) {
    if (HeaderName(line, name)) {
      // Only the first section with the old name is renamed. A later one of that name counts as
      // Other and keeps its lines.
      if (!entryDone && !renamed && SameText(name, plan.oldName)) {
        // Whatever stood after the "]" stays.
        const size_t close = line.find(L']');
        line = line.substr(0, line.find(L'[')) + L"[" + plan.newName + L"]" +
               (close == std::wstring::npos ? L"" : line.substr(close + 1));
        renamed = true;
        in = In::Entry;
      } else {
        if (in == In::Entry) entryDone = true;
        in = SameText(name, L"Profiles") ? In::Profiles : In::Other;
      }
      continue;
    }
    if (!KeyLine(line, key, value)) continue;
    const size_t eq = line.find(L'=');
    // `head` keeps the key, the "=" and the blanks after it, so "Num2 = Home" becomes "Num2 =
    // Work". With nothing after the "=", it is the whole line.
    const size_t start = line.find_first_not_of(L" \t", eq + 1);
    const std::wstring head = line.substr(0, start == std::wstring::npos ? line.size() : start);
    // The length test keeps a bare "Num" from counting as a numbered key.
    const bool numbered = key.size() > 3 && SameText(key.substr(0, 3), L"Num") &&
                          key.find_first_not_of(L"0123456789", 3) == std::wstring::npos;
    if (in == In::Profiles && numbered && value == plan.oldName) line = head + plan.newName;
    if (in == In::Entry && SameText(key, L"Profile Path")) line = head + plan.newDir;
  }
  // Without a section of the old name, changes already made to number lines are dropped too, and
  // the empty result says there is nothing to write.
  if (!renamed) return L"";
  std::wstring out;
  for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + ends[i];
  return out;
}

}  // namespace kestrune::registry
