#include "toolbar/ButtonFile.h"

#include "platform/Error.h"
#include "registry/ProfilePlace.h"
#include "toolbar/ButtonCatalogue.h"

namespace kestrune::toolbar {

namespace {

// Characters from position `from` (1-based), at most `count`, as far as the text goes.
std::wstring Copy(const std::wstring& text, size_t from, size_t count) {
  return from - 1 < text.size() ? text.substr(from - 1, count) : std::wstring();
}

std::wstring TrimBlanksAndControls(const std::wstring& text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] <= L' ') ++b;
  while (e > b && text[e - 1] <= L' ') --e;
  return text.substr(b, e - b);
}

// One pass over the entries, appending those that `inSet` takes.
void ReadPass(const std::vector<std::wstring>& entries, const std::vector<std::wstring>& buttonNames,
              bool (*inSet)(const std::wstring&), std::vector<ButtonItem>& items) {
  for (const std::wstring& entry : entries) {
    if (!inSet(entry)) continue;
    items.emplace_back();
    const int code = EntryCode(entry);
    items.back().code = code;
    items.back().name = GetButtonName(code, buttonNames);
    items.back().spaceAfter = EntrySpaceAfter(entry);
  }
}

}  // namespace

std::wstring ButtonKey(size_t n) { return L"Button " + std::to_wstring(n); }

std::wstring PositionNumber(size_t index) {
  const std::wstring digits = std::to_wstring(index);
  return digits.size() == 1 ? L"0" + digits : digits;
}

bool InFullSet(const std::wstring& entry) { return entry.size() >= 1 && entry[0] == L'1'; }

bool InSimpleSet(const std::wstring& entry) { return entry.size() >= 3 && entry[2] == L'1'; }

int EntryCode(const std::wstring& entry) { return StrToInt(Copy(entry, 5, 5)); }

std::wstring EntrySpaceAfter(const std::wstring& entry) {
  if (entry.size() >= 12) return std::to_wstring(StrToInt(TrimBlanksAndControls(Copy(entry, 11, 2))));
  return Copy(entry, 11, 1);
}

// Five characters, since the entry is read by position: a code read from a field such as "00005"
// keeps its width.
static std::wstring CodeField(int code) {
  const size_t width = code < 0 ? 4 : 5;
  std::wstring digits = std::to_wstring(code < 0 ? -static_cast<long long>(code) : static_cast<long long>(code));
  if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
  return code < 0 ? L"-" + digits : digits;
}

std::wstring SimpleEntry(int code, const std::wstring& spaceAfter) { return L"0;1;" + CodeField(code) + L";" + spaceAfter; }

std::wstring FullEntry(int code, const std::wstring& spaceAfter) { return L"1;0;" + CodeField(code) + L";" + spaceAfter; }

// Both passes see the same keys, so each is read once.
void ReadButtonSets(const ButtonBar& bar, const std::vector<std::wstring>& buttonNames, ButtonSets& sets) {
  std::vector<std::wstring> entries;
  for (size_t n = 0;; ++n) {
    std::wstring entry = bar.Read(ButtonKey(n));
    if (entry.empty()) break;
    entries.push_back(std::move(entry));
  }
  ReadPass(entries, buttonNames, InFullSet, sets.full);
  ReadPass(entries, buttonNames, InSimpleSet, sets.simple);
}

void WriteButtonSets(ButtonBar& bar, const std::vector<std::wstring>& buttonNames, const ButtonSets& sets) {
  auto code = [&](const ButtonItem& item) { return item.code ? *item.code : GetButtonCode(item.name, buttonNames); };
  size_t n = 0;
  for (const ButtonItem& item : sets.simple) bar.Write(ButtonKey(n++), SimpleEntry(code(item), item.spaceAfter));
  for (const ButtonItem& item : sets.full) bar.Write(ButtonKey(n++), FullEntry(code(item), item.spaceAfter));
  // A key may stand in the section more than once: each delete takes the first, and the next one
  // would load in its place, so every copy goes. Delete throws when it removes nothing.
  for (; !bar.Read(ButtonKey(n)).empty(); ++n)
    while (!bar.Read(ButtonKey(n)).empty()) bar.Delete(ButtonKey(n));
}

std::wstring OwnButtonSet(const std::wstring& selection) { return registry::OwnButtonFile(selection); }

}  // namespace kestrune::toolbar
