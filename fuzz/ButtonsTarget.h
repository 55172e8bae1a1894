#pragma once
// One fuzz input for the button entry format: a button file whose "Main Button Bar" is loaded,
// changed as the toolbar tab changes it, and written back. Shared by the libFuzzer program and the
// replay test, which runs the seed corpus.
//
// Input: op byte, argument byte, then the file. The op picks the change: none, remove a button of
// the full or the simple set, add a catalogue button to either set, swap two neighbours. The
// judges are the entry format written out from its rules here and a reader of the platform's
// rules of its own (ReferenceIni.h): the load gives the sets the rules read from the file; the
// written file holds under Button 0 onwards exactly the entries the rules make of the sets, the
// simple set first; the keys from there up to the first empty one read empty; keys past
// that gap, every other key of the section and every other section read as before; the written
// file loads as the sets that were written; writing the loaded sets again changes nothing.

#include <string>
#include <utility>
#include <vector>

#include "IniTarget.h"
#include "ReferenceIni.h"
#include "ini/IniDocument.h"
#include "platform/Error.h"
#include "toolbar/ButtonCatalogue.h"
#include "toolbar/ButtonFile.h"

namespace kestrune::fuzz {

namespace detail {

// The button section of a file held as text, edited as the accessor's gathered edits change it:
// in place, the whole write made on one loaded document.
class TextBar : public toolbar::ButtonBar {
 public:
  explicit TextBar(const std::string& bytes) : doc_(bytes, ini::Latin1Charset()) {}
  std::wstring Read(const std::wstring& key) const override { return doc_.Get(toolbar::kButtonSection, key, L""); }
  void Write(const std::wstring& key, const std::wstring& value) override {
    if (doc_.Set(toolbar::kButtonSection, key, value) != ini::EditError::None) refused_ = true;
  }
  void Delete(const std::wstring& key) override {
    if (!doc_.Remove(toolbar::kButtonSection, key)) throw Error(L"nothing to delete");
  }
  const ini::Document& doc() const { return doc_; }
  bool refused() const { return refused_; }

 private:
  ini::Document doc_;
  bool refused_ = false;
};

inline const std::vector<std::wstring>& EnglishButtonNames() {
  static const std::vector<std::wstring> names = {
      L"New",  L"Open",        L"Save",    L"Print", L"Copy", L"Find",  L"Toggle Hotlist", L"Full Screen",
      L"Back", L"Reload/Stop", L"Forward", L"Home",  L"GoTo", L"Active Bookmark Folder", L"Tile", L"Cascade",
      L"Special", L"Special2", L"Special3", L"Special4", L"Special5", L"Special6", L"Special7", L"Special8"};
  return names;
}

// A name that reads as one of the keys "Button <n>": letter case aside, blanks trimmed.
inline bool IsButtonKey(std::wstring_view name) {
  const std::wstring k = Folded(ini::TrimArgument(name));
  if (k.size() <= 7 || k.compare(0, 7, L"BUTTON ") != 0 || (k[7] == L'0' && k.size() > 8)) return false;
  for (size_t i = 7; i < k.size(); ++i)
    if (k[i] < L'0' || k[i] > L'9') return false;
  return true;
}

// What a written space after reads back as: one character is taken as it stands, except that the
// reader trims blanks, tabs and vertical tabs off a value's end.
inline std::wstring SpaceReadBack(const std::wstring& space) {
  if (space.size() == 1 && (space[0] == L' ' || space[0] == L'\t' || space[0] == L'\v')) return {};
  return space;
}

// The entry format from its rules. An entry "F;S;CCCCC;AA" by character position: F "1" puts the
// button in the full set, S "1" in the simple set; CCCCC (characters 5 to 9) is its command code;
// the space after is characters 11 and 12, trimmed of blanks and control characters and read as a
// number, when there is a 12th character, else character 11 as it stands.
struct RuleEntry {
  bool full = false, simple = false;
  int code = 0;
  std::wstring space;
};

// False when a number of an entry of either set does not convert (the load then stops with the
// error); an entry of neither set is not read further.
inline bool ParseEntry(const std::wstring& e, RuleEntry& out) {
  out.full = !e.empty() && e[0] == L'1';
  out.simple = e.size() >= 3 && e[2] == L'1';
  if (!out.full && !out.simple) return true;
  try {
    out.code = StrToInt(e.size() >= 5 ? e.substr(4, 5) : std::wstring());
    if (e.size() >= 12) {
      std::wstring two = e.substr(10, 2);
      while (!two.empty() && two.front() <= L' ') two.erase(0, 1);
      while (!two.empty() && two.back() <= L' ') two.pop_back();
      out.space = std::to_wstring(StrToInt(two));
    } else {
      out.space = e.size() >= 11 ? e.substr(10, 1) : std::wstring();
    }
  } catch (const Error&) {
    return false;
  }
  return true;
}

// The written form: "0;1;" for the simple set, "1;0;" for the full set, the code in five
// characters (zeros in front; a negative code as "-" and four), ";", the space after.
inline std::wstring RuleWritten(bool simple, int code, const std::wstring& space) {
  std::wstring digits = std::to_wstring(code < 0 ? -static_cast<long long>(code) : static_cast<long long>(code));
  const size_t width = code < 0 ? 4 : 5;
  while (digits.size() < width) digits.insert(digits.begin(), L'0');
  return std::wstring(simple ? L"0;1;" : L"1;0;") + (code < 0 ? L"-" : L"") + digits + L";" + space;
}

// A value as the reader hands it back: trimmed, and out of matching quotes.
inline std::wstring ReadBack(const std::wstring& written) {
  return std::wstring(ref::Unquoted(ref::TrimSet(written, L" \t\v")));
}

// The number n of a key "Button n" as the reader matches names, or -1.
inline long long ButtonNumber(std::wstring_view name) {
  if (!IsButtonKey(name)) return -1;
  const std::wstring k = Folded(ini::TrimArgument(name));
  if (k.size() > 7 + 12) return -1;
  return std::stoll(k.substr(7));
}

}  // namespace detail

// Returns an empty text when every check holds, else what failed.
inline std::string CheckButtonsInput(const unsigned char* data, size_t size) {
  using namespace detail;
  using toolbar::ButtonItem;
  using toolbar::ButtonSets;
  if (size < 2) return {};
  const unsigned op = data[0] % 6, arg = data[1];
  const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::vector<std::wstring>& names = EnglishButtonNames();

  TextBar bar(file);
  ButtonSets sets;
  bool readWhole = true;
  try {
    toolbar::ReadButtonSets(bar, names, sets);
  } catch (const Error&) {
    readWhole = false;  // the load shows the conversion error; nothing is written
  }
  // The sets the rules read from the file: Button 0 up to the first empty value, the full set
  // first, then the simple set.
  const ref::Reader rulesBefore(file);
  const std::wstring section = toolbar::kButtonSection;
  {
    std::vector<RuleEntry> entries;
    bool convertible = true;
    for (size_t n = 0;; ++n) {
      const std::wstring e = rulesBefore.Get(section, toolbar::ButtonKey(n), L"");
      if (e.empty()) break;
      RuleEntry r;
      if (!ParseEntry(e, r)) {
        convertible = false;
        break;
      }
      entries.push_back(r);
    }
    if (readWhole != convertible) return convertible ? "the load stopped on entries the rules read" : "the load read an entry the rules refuse";
    if (!readWhole) return {};
    ButtonSets rules;
    for (const RuleEntry& r : entries)
      if (r.full) rules.full.push_back({toolbar::GetButtonName(r.code, names), r.space, r.code});
    for (const RuleEntry& r : entries)
      if (r.simple) rules.simple.push_back({toolbar::GetButtonName(r.code, names), r.space, r.code});
    if (!(rules == sets)) return "the load gives other sets than the rules read";
  }

  // The change the tab makes before Apply.
  auto pick = [&](std::vector<ButtonItem>& set) { return set.begin() + static_cast<long>(arg % set.size()); };
  switch (op) {
    case 1:
      if (!sets.full.empty()) sets.full.erase(pick(sets.full));
      break;
    case 2:
      if (!sets.simple.empty()) sets.simple.erase(pick(sets.simple));
      break;
    case 3:
    case 4: {
      auto& set = op == 3 ? sets.full : sets.simple;
      set.insert(set.begin() + static_cast<long>(set.empty() ? 0 : arg % (set.size() + 1)),
                 ButtonItem{names[arg % names.size()], std::to_wstring(arg % 100)});
      break;
    }
    case 5:
      if (sets.full.size() >= 2) {
        const size_t i = arg % (sets.full.size() - 1);
        std::swap(sets.full[i], sets.full[i + 1]);
      }
      break;
    default:
      break;
  }

  try {
    toolbar::WriteButtonSets(bar, names, sets);
  } catch (const Error&) {
    return "the write deleted a key that was not there";
  }
  if (bar.refused()) return "the write was refused";

  const ini::Document before(file, ini::Latin1Charset());
  const ini::Document& after = bar.doc();

  ButtonSets expected = sets;
  for (auto* set : {&expected.full, &expected.simple})
    for (ButtonItem& item : *set) {
      item.spaceAfter = SpaceReadBack(item.spaceAfter);
      if (!item.code) item.code = toolbar::GetButtonCode(item.name, names);  // an added button
    }
  ButtonSets loaded;
  TextBar reread(after.bytes());
  try {
    toolbar::ReadButtonSets(reread, names, loaded);
  } catch (const Error&) {
    return "the written entries do not load";
  }
  if (!(loaded.full == expected.full) || !(loaded.simple == expected.simple))
    return "the written entries load as other sets";

  const size_t written = sets.full.size() + sets.simple.size();
  if (!after.Get(toolbar::kButtonSection, toolbar::ButtonKey(written), L"").empty())
    return "a key after the written ones still holds a button";

  // The written file as the rules read it: the entries the rules make of the sets, the simple set
  // first; then nothing up to the first key the file had empty; past that gap, the file as it was.
  const ref::Reader rulesAfter(after.bytes());
  {
    size_t n = 0;
    auto code = [&](const ButtonItem& item) { return item.code ? *item.code : toolbar::GetButtonCode(item.name, names); };
    for (const ButtonItem& item : sets.simple)
      if (rulesAfter.Get(section, toolbar::ButtonKey(n++), L"\x01") != ReadBack(RuleWritten(true, code(item), item.spaceAfter)))
        return "a simple-set entry is not written as the rules write it";
    for (const ButtonItem& item : sets.full)
      if (rulesAfter.Get(section, toolbar::ButtonKey(n++), L"\x01") != ReadBack(RuleWritten(false, code(item), item.spaceAfter)))
        return "a full-set entry is not written as the rules write it";
    size_t gap = n;
    while (!rulesBefore.Get(section, toolbar::ButtonKey(gap), L"").empty()) ++gap;
    for (size_t k = n; k < gap; ++k)
      if (!rulesAfter.Get(section, toolbar::ButtonKey(k), L"").empty()) return "a key after the written ones still holds a button";
    if (const ref::Reader::Section* s = rulesBefore.FindSection(section))
      for (const ref::Reader::Key& key : s->keys) {
        const long long number = ButtonNumber(key.name);
        if (number >= 0 && static_cast<unsigned long long>(number) <= gap) continue;
        if (rulesBefore.Get(section, key.name, L"\x01") != rulesAfter.Get(section, key.name, L"\x01"))
          return number >= 0 ? "a key past the gap changed" : "a key of the section that is no button entry changed";
      }
  }

  // The rest of the file.
  for (const ref::Reader::Section& s : rulesBefore.sections()) {
    if (ref::SameName(s.name, section)) continue;
    if (rulesBefore.Keys(s.name) != rulesAfter.Keys(s.name)) return "another section changed";
    for (const ref::Reader::Key& k : s.keys)
      if (rulesBefore.Get(s.name, k.name, L"\x01") != rulesAfter.Get(s.name, k.name, L"\x01")) return "another section changed";
  }

  // Writing what was loaded again is a write of the same entries.
  TextBar again(after.bytes());
  try {
    toolbar::WriteButtonSets(again, names, loaded);
  } catch (const Error&) {
    return "the second write deleted a key that was not there";
  }
  // A blank read as the space after was written with the entry and is trimmed off on reading.
  bool trimmed = false;
  for (const auto* set : {&sets.full, &sets.simple})
    for (const ButtonItem& item : *set) trimmed |= SpaceReadBack(item.spaceAfter) != item.spaceAfter;
  if (!trimmed && again.doc().bytes() != after.bytes()) return "writing the loaded sets again changes the file";
  return {};
}

}  // namespace kestrune::fuzz
