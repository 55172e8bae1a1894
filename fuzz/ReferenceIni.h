#pragma once
// A small reader of the platform's reading rules for the fuzz targets' oracles, written plainly
// and apart from the program's INI document, so that a reading rule wrong in the document (the
// same on both sides of an edit) still shows:
//   - the text is Latin-1 bytes, or UTF-16LE after the mark FF FE (a stray last byte is dropped);
//   - lines end at CR, LF or CR LF; each line is trimmed of blanks, tabs and vertical tabs;
//   - a line starting with "[" is a header, its name up to the first "]" (or the line's end),
//     trimmed; a line starting with ";" is a comment; any other line with "=" is a key line, its
//     name and value split at the first "=" and trimmed, a value in matching quotes unquoted;
//   - lines before the first header belong to no section;
//   - names match with letters folded to capitals (a-z, and the Latin-1 letters U+00E0 to U+00FE
//     but U+00F7), the section and key asked for trimmed of spaces only; the first section and the
//     first key of a name win.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::fuzz::ref {

inline wchar_t Upper(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
  return c;
}

inline bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

inline std::wstring_view TrimSet(std::wstring_view t, std::wstring_view set) {
  while (!t.empty() && set.find(t.front()) != std::wstring_view::npos) t.remove_prefix(1);
  while (!t.empty() && set.find(t.back()) != std::wstring_view::npos) t.remove_suffix(1);
  return t;
}

inline std::wstring_view Unquoted(std::wstring_view v) {
  if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

inline std::wstring TextOf(const std::string& bytes) {
  std::wstring text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  } else {
    for (char c : bytes) text.push_back(static_cast<unsigned char>(c));
  }
  return text;
}

class Reader {
 public:
  struct Key {
    std::wstring name, value;
  };
  struct Section {
    std::wstring name;
    std::vector<Key> keys;
  };

  explicit Reader(const std::string& bytes) {
    const std::wstring text = TextOf(bytes);
    size_t at = 0;
    bool inSection = false;
    while (at < text.size()) {
      size_t end = at;
      while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
      Line(std::wstring_view(text).substr(at, end - at), inSection);
      at = end;
      if (at < text.size() && text[at] == L'\r') ++at, at += at < text.size() && text[at] == L'\n';
      else if (at < text.size()) ++at;
    }
  }

  const std::vector<Section>& sections() const { return sections_; }

  const Section* FindSection(std::wstring_view name) const {
    name = TrimSet(name, L" ");
    for (const Section& s : sections_)
      if (SameName(s.name, name)) return &s;
    return nullptr;
  }
  std::optional<std::wstring> Find(std::wstring_view section, std::wstring_view key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    key = TrimSet(key, L" ");
    for (const Key& k : s->keys)
      if (SameName(k.name, key)) return k.value;
    return std::nullopt;
  }
  std::wstring Get(std::wstring_view section, std::wstring_view key, std::wstring_view def) const {
    if (auto v = Find(section, key)) return *v;
    while (!def.empty() && def.back() == L' ') def.remove_suffix(1);
    return std::wstring(Unquoted(def));
  }
  std::vector<std::wstring> Keys(std::wstring_view section) const {
    std::vector<std::wstring> names;
    if (const Section* s = FindSection(section))
      for (const Key& k : s->keys) names.push_back(k.name);
    return names;
  }

 private:
  void Line(std::wstring_view line, bool& inSection) {
    line = TrimSet(line, L" \t\v");
    if (line.empty()) return;
    if (line[0] == L'[') {
      std::wstring_view name = line.substr(1);
      name = name.substr(0, name.find(L']'));
      sections_.push_back({std::wstring(TrimSet(name, L" \t\v")), {}});
      inSection = true;
      return;
    }
    if (line[0] == L';' || !inSection) return;
    const size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) return;
    sections_.back().keys.push_back({std::wstring(TrimSet(line.substr(0, eq), L" \t\v")),
                                     std::wstring(Unquoted(TrimSet(line.substr(eq + 1), L" \t\v")))});
  }

  std::vector<Section> sections_;
};

}  // namespace kestrune::fuzz::ref
