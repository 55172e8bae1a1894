#pragma once
// One fuzz input for the INI text model: a file, then an edit, checked against what the model
// itself reads. Shared by the libFuzzer program and the replay test, which runs the seed corpus.
//
// Input: section 0x01 key 0x01 value 0x01 op-byte file-bytes. The op byte picks SetValue,
// RemoveKey or RemoveSection. The judge is a reader of the platform's rules of its own
// (ReferenceIni.h), not the document: the document reads every name (each also in other letter
// cases) as that reader does, before and after the edit; the edit reads back as written, and
// every other section and key reads exactly as before. A second edit made in place on the edited
// document gives the bytes and the reads of the same edit made on a fresh load of the edited file.

#include <string>
#include <string_view>
#include <vector>

#include "ReferenceIni.h"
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

  ini::Document before(file, ini::Latin1Charset());
  Names names = Scan(Decode(file));
  // Enough names to ask about, few enough that every input is quick.
  if (names.sections.size() > 24) names.sections.resize(24);
  if (names.keys.size() > 24) names.keys.resize(24);
  names.sections.push_back(section);
  names.keys.push_back(key);
  // Each name also in capitals and in small letters, so that the folding of letter case is asked.
  for (auto* list : {&names.sections, &names.keys}) {
    const size_t n = list->size();
    for (size_t i = 0; i < n && list->size() < 800; ++i) {
      std::wstring lower = (*list)[i];
      for (wchar_t& c : lower)
        if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<wchar_t>(c + 32);
      list->push_back(Folded((*list)[i]));
      list->push_back(lower);
    }
  }
  const wchar_t* kMissing = L"\x01missing\x01";
  // The document reads as the platform's rules read.
  auto readsAsRules = [&](const ini::Document& doc, const std::string& bytes) -> std::string {
    const ref::Reader rules(bytes);
    for (const std::wstring& s : names.sections) {
      if (doc.HasSection(s) != (rules.FindSection(s) != nullptr)) return "a section is found where the rules find none, or not found";
      if (doc.Keys(s) != rules.Keys(s)) return "a section's keys are not the ones the rules list";
      for (const std::wstring& k : names.keys)
        if (doc.Get(s, k, kMissing) != rules.Get(s, k, kMissing)) return "a value is not the one the rules read";
    }
    return {};
  };
  if (std::string why = readsAsRules(before, file); !why.empty()) return "before the edit: " + why;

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
  if (std::string why = readsAsRules(after, out); !why.empty()) return "after the edit: " + why;
  const ref::Reader rulesBefore(file), rulesAfter(out);

  // A second edit in place on the document that made the first, against the same on a fresh load.
  {
    ini::Document inPlace(file, ini::Latin1Charset());
    if (op == 0) inPlace.Set(section, key, value);
    else if (op == 1) inPlace.Remove(section, key);
    else inPlace.Erase(section);
    // The pieces it is written from, before it is put together, and its comparison with a file.
    std::string joined;
    for (const std::string_view piece : inPlace.Pieces()) joined.append(piece);
    if (joined != out) return "the pieces of an edited document are not its bytes";
    if (!inPlace.SameBytes(out) || inPlace.SameBytes(out + " ") || (!out.empty() && inPlace.SameBytes(out.substr(1))))
      return "an edited document compares wrongly with a file";
    if (inPlace.bytes() != out) return "an edit in place gives other bytes than the same edit on a copy";
    const unsigned op2 = (op + 1 + static_cast<unsigned char>(input[pos]) / 3) % 3;
    const std::wstring value2 = value + L"2";
    std::string out2 = out;
    if (op2 == 0) {
      if (inPlace.Set(key, section, value2) != after.SetValue(key, section, value2, out2)) return "a second edit is refused differently";
    } else if (op2 == 1) {
      if (inPlace.Remove(section, value) != after.RemoveKey(section, value, out2)) return "a second removal differs";
    } else {
      if (inPlace.Erase(key) != after.RemoveSection(key, out2)) return "a second erase differs";
    }
    if (inPlace.bytes() != out2) return "a second edit in place gives other bytes than on a fresh load";
    if (std::string why = readsAsRules(inPlace, out2); !why.empty()) return "after a second edit in place: " + why;
  }

  // A name that is not plain is written as the system writes it, and its line then reads under
  // another name (a key "a=b" reads as "a", a section "a]b" as "a"): that name counts as edited too.
  const std::wstring editedSection = Folded(ini::TrimArgument(section));
  const std::wstring editedKey = Folded(ini::TrimArgument(key));
  const std::wstring sectionRead = HeaderReadsAs(section), keyRead = KeyReadsAs(key);
  // A key line that starts with "[" is a header of its own: a new section may shadow a later one.
  if (op == 0 && !Trim(ini::TrimArgument(key), L" \t\v").empty() && Trim(ini::TrimArgument(key), L" \t\v")[0] == L'[')
    return {};

  if (op == 0 && PlainName(section, true) && PlainName(key, false) && PlainValue(value)) {
    const std::wstring got = rulesAfter.Get(section, key, kMissing);
    if (got != Expected(value)) return "the written value does not read back";
  }
  for (const std::wstring& s : names.sections) {
    const std::wstring asked = Folded(Trim(s, L" "));
    const bool edited = asked == editedSection || (op == 0 && asked == sectionRead);
    // Removing a section (or its first copy) may bring a later one of the same name to light.
    if (edited && op == 2) continue;
    if (!edited && rulesBefore.Keys(s) != rulesAfter.Keys(s)) return "the keys of another section changed";
    for (const std::wstring& k : names.keys) {
      const std::wstring askedKey = Folded(Trim(k, L" "));
      if (edited && (askedKey == editedKey || (op == 0 && askedKey == keyRead))) continue;
      if (rulesBefore.Get(s, k, kMissing) != rulesAfter.Get(s, k, kMissing)) return "another key's value changed";
    }
  }
  return {};
}

}  // namespace kestrune::fuzz
