/*
 * Keeps a numbered list of profile names, and a section for each name entered, in an INI file.
 * Entering reads the count, writes it back one higher and stores the name under that new number;
 * removing shifts the later names down over the one taken out. Listing and removing get their
 * numbers from NumberedKeys in ascending order, so both can stop at the first one above the count.
 * Nothing is kept here between calls; the count is read anew before each change.
 */
#include "registry/Registry.h"

#include <windows.h>

#include <algorithm>

#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/LetterCase.h"

namespace kestrune::registry {

namespace {

const wchar_t kProfiles[] = L"Profiles";
const wchar_t kCount[] = L"ProfileCount";
const wchar_t kNull[] = L"NULL";

std::wstring Num(long long n) { return L"Num" + std::to_wstring(n); }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The numbers n with a key "Num<n>" in [Profiles], ascending. Readers go through these instead of
// counting up to "ProfileCount", which a hand-edited file may set to two billion.
std::vector<long long> NumberedKeys(const IniFile& registry) {
  std::vector<long long> numbers;
  for (const std::wstring& key : registry.ReadSection(kProfiles)) {
    // "Num" and 1 to 18 digits. Eighteen nines still fit a long long, so std::stoll below cannot
    // overflow, nor can the n + 1 of the callers.
    if (key.size() < 4 || key.size() > 3 + 18) continue;
    const ini::Charset& charset = AnsiCharset();
    if (fold::NameChar(key[0], charset) != L'N' || fold::NameChar(key[1], charset) != L'U' ||
        fold::NameChar(key[2], charset) != L'M')
      continue;
    const std::wstring digits = key.substr(3);
    if (!std::all_of(digits.begin(), digits.end(), IsDigit)) continue;
    if (digits.size() > 1 && digits[0] == L'0') continue;  // "Num03" is not the key of 3
    numbers.push_back(std::stoll(digits));
  }
  std::sort(numbers.begin(), numbers.end());
  // Keys are matched without regard to letter case, so "Num1" and "NUM1" both give 1; callers need
  // each number once.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

bool Has(const std::vector<long long>& sorted, long long n) {
  return std::binary_search(sorted.begin(), sorted.end(), n);
}

// The entry's keys, through `write(section, key, value)`.
template <class Write>
void AddEntryWith(Write write, const std::wstring& name, const std::wstring& browserDir,
                  const std::wstring& profileDir, long long count) {
  // With a count of 2 this writes "ProfileCount" = 3 and "Num3" = name, replacing whatever an
  // earlier removal left under that number.
  write(kProfiles, kCount, std::to_wstring(count + 1));
  write(kProfiles, Num(count + 1), name);
  write(name, L"Opera Path", browserDir);
  write(name, L"Profile Path", profileDir);
}

void AddEntry(IniFile& registry, const std::wstring& name, const std::wstring& browserDir,
              const std::wstring& profileDir, long long count) {
  AddEntryWith([&](const std::wstring& s, const std::wstring& k, const std::wstring& v) { registry.WriteString(s, k, v); },
               name, browserDir, profileDir, count);
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  // Text of blanks alone has no first character to cut from; substr would throw on npos.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

std::vector<std::wstring> ProfileNames(const IniFile& registry, bool defaultInstallExists) {
  const long long count = StrToInt(registry.ReadString(kProfiles, kCount, L"0"));
  std::vector<std::wstring> names;
  for (long long n : NumberedKeys(registry)) {
    if (n > count) break;
    // Reading with "NULL" as the default lets one comparison skip both an absent key and a stored
    // "NULL". The match is exact, so "null" is listed.
    std::wstring name = registry.ReadString(kProfiles, Num(n), kNull);
    if (name != kNull) names.push_back(std::move(name));
  }
  if (defaultInstallExists) names.push_back(kDefaultInstallName);
  return names;
}

void EnterProfile(ini::Document& registry, const std::wstring& path, const std::wstring& installDir,
                  const std::wstring& name, const std::wstring& browserDir, const std::wstring& profileDir) {
  const long long count = StrToInt(registry.Get(kProfiles, kCount, L"0"));
  auto write = [&](const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    ini::RaiseEditError(registry.Set(section, key, value), path, value);
  };
  write(L"General", L"Opera Ini", installDir);
  write(L"General", L"Updated", L"3");
  AddEntryWith(write, name, browserDir, profileDir, count);
}

bool checkthisitem(const std::vector<std::wstring>& listed, const std::wstring& name) {
  return std::find(listed.begin(), listed.end(), name) != listed.end();
}

bool EnterUpgradedProfile(IniFile& registry, const std::vector<std::wstring>& listed,
                          const std::wstring& name, const std::wstring& browserDir,
                          const std::wstring& profileDir) {
  if (checkthisitem(listed, name)) return false;
  // The count comes from the file as it is now, while `listed` may be older; only the duplicate
  // test relies on the caller's list.
  const long long count = StrToInt(registry.ReadString(kProfiles, kCount, L"0"));
  AddEntry(registry, name, browserDir, profileDir, count);
  return true;
}

bool RemoveProfile(IniFile& registry, const std::wstring& name) {
  // The empty default makes a missing count fail the conversion, where the entering functions take
  // it as 0.
  const long long count = StrToInt(registry.ReadString(kProfiles, kCount, L""));
  const std::vector<long long> present = NumberedKeys(registry);

  long long found = 0;
  for (long long n : present) {
    if (n < 1) continue;
    if (n > count) break;
    if (registry.ReadString(kProfiles, Num(n), L"") == name) {
      found = n;
      break;
    }
  }
  if (found == 0) return false;

  // Every number from `found` to the count takes its successor's name; only numbers where a key
  // exists on either side change. Each successor is read before its own number is rewritten.
  std::vector<long long> touched;
  // Example: the count is 4, Num1, Num2 and Num4 exist, and Num1 is removed. This loop collects 1,
  // 2 and 4, the next one adds 3, whose successor exists. Then Num1 takes Num2's name, Num2 is
  // deleted, Num3 takes Num4's name and Num4 is deleted: the gap has moved from 3 to 2.
  for (long long n : present)
    if (n >= found && n <= count) touched.push_back(n);
  for (long long n : present)
    if (n - 1 >= found && n - 1 <= count && !Has(present, n - 1)) touched.push_back(n - 1);
  // The second loop appended its numbers after the first's. Ascending order is what keeps Num(n +
  // 1) unchanged until Num(n) has taken its name, and `present` true for it.
  std::sort(touched.begin(), touched.end());
  for (long long n : touched) {
    if (Has(present, n + 1))
      registry.WriteString(kProfiles, Num(n), registry.ReadString(kProfiles, Num(n + 1), L""));
    else
      registry.DeleteKey(kProfiles, Num(n));
  }
  registry.WriteString(kProfiles, Num(count + 1), name);
  registry.WriteString(kProfiles, kCount, std::to_wstring(count - 1));
  return true;
}

bool IsReservedName(const std::wstring& name) {
  const std::wstring trimmed = Trimmed(name);
  // Exact, as in ProfileNames; the section names below are compared with letter case folded.
  if (trimmed == kNull) return true;
  const std::wstring upper = fold::Name(trimmed, AnsiCharset());
  return upper == L"GENERAL" || upper == L"PROFILES" || upper == L"CONTROL";
}

}  // namespace kestrune::registry
