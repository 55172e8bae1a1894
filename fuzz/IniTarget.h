#pragma once
// One fuzz input for the INI text model: a file, then an edit, checked against what the model
// itself reads. Shared by the libFuzzer program and the replay test, which runs the seed corpus.
//
// Input: section 0x01 key 0x01 value 0x01 op-byte file-bytes. The op byte picks SetValue,
// RemoveKey or RemoveSection. The checks: the edit reads back as written, and every other
// section and key reads exactly as before.

#include <string>
#include <string_view>
#include <vector>

#include "ini/IniDocument.h"

namespace kestrune::fuzz {

namespace detail {

inline wchar_t Fold(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 0x20);
  return c;
}

inline std::wstring Folded(std::wstring_view t) {
  std::wstring out(t);
  for (wchar_t& c : out) c = Fold(c);
  return out;
}

inline std::wstring_view Trim(std::wstring_view t, const wchar_t* set) {
  const size_t b = t.find_first_not_of(set);
  if (b == std::wstring_view::npos) return {};
  return t.substr(b, t.find_last_not_of(set) - b + 1);
}

inline std::wstring Widen(std::string_view bytes) {
  std::wstring out;
  for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// The text as the reader sees it: Latin-1 bytes, or UTF-16LE after its byte-order mark.
inline std::wstring Decode(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::wstring out;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
  }
  return Widen(bytes);
}

// Names worth looking up: every header and every key-looking line of the file, as a plain scan
// finds them. The model is the judge of what they mean; this only chooses what to ask.
struct Names {
  std::vector<std::wstring> sections;
  std::vector<std::wstring> keys;
};

inline Names Scan(const std::wstring& text) {
  Names names;
  size_t pos = 0;
  while (pos <= text.size() && names.sections.size() + names.keys.size() < 400) {
    size_t end = text.find_first_of(L"\r\n", pos);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring_view line = Trim(std::wstring_view(text).substr(pos, end - pos), L" \t\v");
    if (!line.empty() && line[0] == L'[') {
      const size_t close = line.find(L']');
      names.sections.emplace_back(Trim(line.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1), L" \t\v"));
    } else if (const size_t eq = line.find(L'='); eq != std::wstring_view::npos && eq > 0) {
      names.keys.emplace_back(Trim(line.substr(0, eq), L" \t\v"));
    }
    pos = end + 1;
  }
  return names;
}

// A name the writer and the reader agree on: no line break, no brackets, "=" or ";" that would
// change the line's kind, no blanks at its ends for either side's trimming to take.
inline bool PlainName(std::wstring_view name, bool isSection) {
  if (name.empty()) return false;
  for (wchar_t c : name)
    if (c < 0x20 || c == L'=' || c == L']' || c == L'[' || c == 0x7F) return false;
  if (name.front() == L';' || name.front() == L' ' || name.back() == L' ') return false;
  (void)isSection;
  return true;
}

inline bool PlainValue(std::wstring_view value) {
  for (wchar_t c : value)
    if (c < 0x20 && c != L' ') return false;
  return true;
}

// The name a written header "[section]" reads as: up to its first "]", trimmed as the reader trims.
inline std::wstring HeaderReadsAs(std::wstring_view section) {
  std::wstring_view s = ini::TrimArgument(section);
  s = s.substr(0, s.find(L']'));
  return Folded(Trim(s, L" \t\v"));
}

// The name a written line "key=value" reads as: up to its first "=", trimmed as the reader trims.
inline std::wstring KeyReadsAs(std::wstring_view key) {
  std::wstring_view k = ini::TrimArgument(key);
  k = k.substr(0, k.find(L'='));
  return Folded(Trim(k, L" \t\v"));
}

inline std::wstring Expected(std::wstring_view value) {
  std::wstring_view v = Trim(value, L" ");
  if (v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return std::wstring(v);
}

}  // namespace detail

// Returns an empty text when every check holds, else what failed.
inline std::string CheckIniInput(const unsigned char* data, size_t size) {
  using namespace detail;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t sep = input.find('\x01', pos);
    if (sep == std::string::npos) return {};
    parts.push_back(input.substr(pos, sep - pos));
    pos = sep + 1;
  }
  if (pos >= input.size()) return {};
  const unsigned char op = static_cast<unsigned char>(input[pos]) % 3;
  const std::string file = input.substr(pos + 1);
  const std::wstring section = Widen(parts[0]), key = Widen(parts[1]), value = Widen(parts[2]);

  const ini::Document before(file, ini::Latin1Charset());
  Names names = Scan(Decode(file));
  names.sections.push_back(section);
  names.keys.push_back(key);

  std::string out;
  bool changed = false;
  switch (op) {
    case 0: {
      const ini::EditError e = before.SetValue(section, key, value, out);
      if (ini::Document::HasLineBreak(section) || ini::Document::HasLineBreak(key) || ini::Document::HasLineBreak(value)) {
        if (e != ini::EditError::LineBreak) return "a line break was not refused";
        return {};
      }
      if (e != ini::EditError::None) return {};
      changed = true;
      break;
    }
    case 1: changed = before.RemoveKey(section, key, out); break;
    default: changed = before.RemoveSection(section, out); break;
  }
  if (!changed) return {};

  const ini::Document after(out, ini::Latin1Charset());
  // A name that is not plain is written as the system writes it, and its line then reads under
  // another name (a key "a=b" reads as "a", a section "a]b" as "a"): that name counts as edited too.
  const std::wstring editedSection = Folded(ini::TrimArgument(section));
  const std::wstring editedKey = Folded(ini::TrimArgument(key));
  const std::wstring sectionRead = HeaderReadsAs(section), keyRead = KeyReadsAs(key);
  // A key line that starts with "[" is a header of its own: a new section may shadow a later one.
  if (op == 0 && !Trim(ini::TrimArgument(key), L" \t\v").empty() && Trim(ini::TrimArgument(key), L" \t\v")[0] == L'[')
    return {};
  const wchar_t* kMissing = L"\x01missing\x01";

  if (op == 0 && PlainName(section, true) && PlainName(key, false) && PlainValue(value)) {
    const std::wstring got = after.Get(section, key, kMissing);
    if (got != Expected(value)) return "the written value does not read back";
  }
  for (const std::wstring& s : names.sections) {
    const std::wstring asked = Folded(Trim(s, L" "));
    const bool edited = asked == editedSection || (op == 0 && asked == sectionRead);
    // Removing a section (or its first copy) may bring a later one of the same name to light.
    if (edited && op == 2) continue;
    if (!edited && before.Keys(s) != after.Keys(s)) return "the keys of another section changed";
    for (const std::wstring& k : names.keys) {
      const std::wstring askedKey = Folded(Trim(k, L" "));
      if (edited && (askedKey == editedKey || (op == 0 && askedKey == keyRead))) continue;
      if (before.Get(s, k, kMissing) != after.Get(s, k, kMissing)) return "another key's value changed";
    }
  }
  return {};
}

}  // namespace kestrune::fuzz
