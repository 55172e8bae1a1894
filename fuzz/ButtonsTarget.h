#pragma once
// One fuzz input for the button entry format: a button file whose "Main Button Bar" is loaded,
// changed as the toolbar tab changes it, and written back. Shared by the libFuzzer program and the
// replay test, which runs the seed corpus.
//
// Input: op byte, argument byte, then the file. The op picks the change: none, remove a button of
// the full or the simple set, add a catalogue button to either set, swap two neighbours. The
// checks: the written file loads as the sets that were written; the key after the last written
// one reads empty, so no removed button comes back; every other section and every key of the
// section that is no button entry reads as before; writing the loaded sets again changes nothing.

#include <string>
#include <utility>
#include <vector>

#include "IniTarget.h"
#include "ini/IniDocument.h"
#include "platform/Error.h"
#include "toolbar/ButtonCatalogue.h"
#include "toolbar/ButtonFile.h"

namespace kestrune::fuzz {

namespace detail {

// The button section of a file held as text, edited as the accessor edits the file.
class TextBar : public toolbar::ButtonBar {
 public:
  explicit TextBar(const std::string& bytes) : doc_(bytes, ini::Latin1Charset()) {}
  std::wstring Read(const std::wstring& key) const override { return doc_.Get(toolbar::kButtonSection, key, L""); }
  void Write(const std::wstring& key, const std::wstring& value) override {
    std::string out;
    if (doc_.SetValue(toolbar::kButtonSection, key, value, out) != ini::EditError::None) refused_ = true;
    else doc_ = ini::Document(out, ini::Latin1Charset());
  }
  void Delete(const std::wstring& key) override {
    std::string out;
    if (doc_.RemoveKey(toolbar::kButtonSection, key, out)) doc_ = ini::Document(out, ini::Latin1Charset());
    else throw Error(L"nothing to delete");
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
  try {
    toolbar::ReadButtonSets(bar, names, sets);
  } catch (const Error&) {
    return {};  // the load shows the conversion error; nothing is written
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

  // The rest of the file.
  Names scanned = Scan(Decode(file));
  const std::wstring buttonSection = Folded(toolbar::kButtonSection);
  for (const std::wstring& s : scanned.sections) {
    if (Folded(ini::TrimArgument(s)) == buttonSection) continue;
    if (before.KeyValues(s) != after.KeyValues(s)) return "another section changed";
  }
  for (const std::wstring& k : before.Keys(toolbar::kButtonSection)) {
    if (IsButtonKey(k)) continue;
    if (before.Get(toolbar::kButtonSection, k, L"\x01") != after.Get(toolbar::kButtonSection, k, L"\x01"))
      return "a key of the section that is no button entry changed";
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
