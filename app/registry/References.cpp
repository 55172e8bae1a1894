#include "registry/References.h"

#include "platform/LetterCase.h"
#include "registry/RunningProfiles.h"

namespace kestrune::registry {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// One character of the path a value spells, with where it ends in the value's own text (after
// its escape, in a URL).
struct Char {
  wchar_t c;
  size_t end;
};

// One part of a resolved path, with where it ends in the value's text (0: it came from the base).
struct Part {
  std::wstring text;
  size_t end;
};

struct Path {
  std::wstring root;  // "C:\" or "\\server\share\"
  std::vector<Part> parts;
};

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// A URL's escapes undone: runs of %XX as UTF-8 where they are, else each byte as one character.
std::vector<Char> Unescaped(const std::wstring& s, size_t from) {
  auto escapeAt = [&s](size_t i) {
    return i + 2 < s.size() && s[i] == L'%' && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0;
  };
  std::vector<Char> out;
  for (size_t i = from; i < s.size();) {
    if (!escapeAt(i)) {
      out.push_back({s[i], i + 1});
      ++i;
      continue;
    }
    std::vector<std::pair<unsigned char, size_t>> bytes;
    while (escapeAt(i)) {
      bytes.push_back({static_cast<unsigned char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2])), i + 3});
      i += 3;
    }
    // UTF-8 when the whole run is.
    std::vector<Char> utf8;
    bool valid = true;
    for (size_t k = 0; k < bytes.size() && valid;) {
      const unsigned char b = bytes[k].first;
      const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 0;
      if (n == 0 || k + n > bytes.size()) {
        valid = false;
        break;
      }
      unsigned long cp = n == 1 ? b : n == 2 ? (b & 0x1F) : (b & 0x0F);
      for (size_t m = 1; m < n; ++m) {
        if ((bytes[k + m].first & 0xC0) != 0x80) valid = false;
        cp = (cp << 6) | (bytes[k + m].first & 0x3F);
      }
      utf8.push_back({static_cast<wchar_t>(cp), bytes[k + n - 1].second});
      k += n;
    }
    if (valid) {
      out.insert(out.end(), utf8.begin(), utf8.end());
    } else {
      for (const auto& b : bytes) out.push_back({static_cast<wchar_t>(b.first), b.second});
    }
  }
  return out;
}

// Resolves the parts of `chars` from `pos` onto `path`: "." and empty parts dropped, ".." climbing
// (never above the root), trailing dots and blanks of a name dropped as the system drops them.
void AddParts(const std::vector<Char>& chars, size_t pos, Path& path) {
  std::wstring part;
  size_t end = 0;
  auto finish = [&] {
    if (part != L"." && part != L"..")
      while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
    if (part == L"..") {
      if (!path.parts.empty()) path.parts.pop_back();
    } else if (!part.empty() && part != L".") {
      path.parts.push_back({part, end});
    }
    part.clear();
  };
  for (size_t i = pos; i < chars.size(); ++i) {
    if (IsSeparator(chars[i].c)) {
      finish();
    } else {
      part += chars[i].c;
      end = chars[i].end;
    }
  }
  finish();
}

std::vector<Char> Plain(const std::wstring& s) {
  std::vector<Char> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) out.push_back({s[i], i + 1});
  return out;
}

// The root of an absolute path and where its parts start, or false for a relative one.
bool RootOf(const std::vector<Char>& c, std::wstring& root, size_t& pos) {
  if (c.size() >= 2 && IsLetter(c[0].c) && c[1].c == L':') {
    root = std::wstring(1, c[0].c) + L":\\";
    pos = 2;
    return true;
  }
  if (c.size() >= 2 && IsSeparator(c[0].c) && IsSeparator(c[1].c)) {
    size_t at = 2;
    std::wstring server, share;
    while (at < c.size() && !IsSeparator(c[at].c)) server += c[at++].c;
    if (at < c.size()) ++at;
    while (at < c.size() && !IsSeparator(c[at].c)) share += c[at++].c;
    root = L"\\\\" + server + L"\\" + share + L"\\";
    pos = at;
    return true;
  }
  return false;
}

Path Absolute(const std::wstring& path) {
  Path p;
  const std::vector<Char> chars = Plain(path);
  size_t pos = 0;
  if (!RootOf(chars, p.root, pos)) pos = 0;
  AddParts(chars, pos, p);
  for (Part& part : p.parts) part.end = 0;
  return p;
}

std::wstring Joined(const Path& p) {
  std::wstring out = p.root;
  for (size_t i = 0; i < p.parts.size(); ++i) out += (i ? L"\\" : L"") + p.parts[i].text;
  return out;
}

// 8.3 names spelt out; the parts keep where they end in the value.
void Expand(Path& p, const LongPathOf& longPath) {
  if (!longPath) return;
  bool shortName = false;
  for (const Part& part : p.parts) shortName = shortName || part.text.find(L'~') != std::wstring::npos;
  if (!shortName) return;
  const Path expanded = Absolute(LongPathForm(Joined(p), longPath));
  if (expanded.parts.size() != p.parts.size()) return;
  for (size_t i = 0; i < p.parts.size(); ++i) p.parts[i].text = expanded.parts[i].text;
}

// The folder, and the base relative values start from, resolved once per search.
struct Folders {
  Path folder, base;
};

Folders Resolve(const std::wstring& folder, const std::wstring& base, const LongPathOf& longPath) {
  Folders f;
  f.base = Absolute(base);
  Expand(f.base, longPath);
  const std::vector<Char> chars = Plain(folder);
  std::wstring root;
  size_t pos = 0;
  if (RootOf(chars, root, pos)) {
    f.folder.root = root;
  } else {
    f.folder = f.base;
  }
  AddParts(chars, pos, f.folder);
  for (Part& part : f.folder.parts) part.end = 0;
  Expand(f.folder, longPath);
  return f;
}

std::optional<PlaceInside> Inside(const std::wstring& value, const Folders& f, const LongPathOf& longPath) {
  if (value.empty() || f.folder.parts.empty()) return std::nullopt;
  PlaceInside place;
  std::vector<Char> chars;
  if (value.size() >= 5 && fold::SameFileName(value.substr(0, 5), L"file:")) {
    place.form = PlaceInside::Form::Url;
    size_t at = 5;
    if (value.compare(at, 2, L"//") == 0) {
      const size_t slash = value.find(L'/', at + 2);
      const std::wstring host = value.substr(at + 2, slash == std::wstring::npos ? std::wstring::npos : slash - at - 2);
      if (host.empty() || fold::SameFileName(host, L"localhost")) {
        at = slash == std::wstring::npos ? value.size() : slash + 1;
      } else if (!(host.size() == 2 && IsLetter(host[0]) && host[1] == L':')) {
        // file://server/share: a network path; its two slashes start it.
      } else {
        at += 2;
      }
    } else if (value.compare(at, 1, L"/") == 0 && value.size() > at + 2 && value[at + 2] == L':') {
      ++at;
    }
    place.head = value.substr(0, at);
    chars = Unescaped(value, at);
  } else {
    chars = Plain(value);
  }

  Path p;
  size_t pos = 0;
  if (RootOf(chars, p.root, pos)) {
    // "C:name" is relative to that drive's folder: the base's, when it is on that drive.
    const bool driveRelative = chars.size() >= 2 && chars[1].c == L':' && (chars.size() == 2 || !IsSeparator(chars[2].c));
    if (driveRelative && !f.base.root.empty() && fold::FileChar(f.base.root[0]) == fold::FileChar(p.root[0])) {
      p = f.base;
      if (place.form != PlaceInside::Form::Url) place.form = PlaceInside::Form::Relative;
    }
  } else if (!chars.empty() && IsSeparator(chars[0].c)) {
    p.root = f.base.root;
  } else {
    p = f.base;
    if (place.form != PlaceInside::Form::Url) place.form = PlaceInside::Form::Relative;
  }
  AddParts(chars, pos, p);
  Expand(p, longPath);

  const Path& d = f.folder;
  if (!fold::SameFileName(p.root, d.root) || p.parts.size() < d.parts.size()) return std::nullopt;
  for (size_t i = 0; i < d.parts.size(); ++i)
    if (!fold::SameFileName(p.parts[i].text, d.parts[i].text)) return std::nullopt;
  const size_t end = p.parts[d.parts.size() - 1].end;
  // A value that stands for the base's own folder or above reaches into it only by the base.
  place.rest = end == 0 ? (value.empty() ? L"" : L"\\" + value) : value.substr(end);
  return place;
}

}  // namespace

std::wstring UrlEscaped(const std::wstring& path) {
  static const wchar_t* hex = L"0123456789ABCDEF";
  std::wstring out;
  for (wchar_t c : path) {
    if (c == L'\\') {
      out += L'/';
    } else if (c == L' ' || c == L'%' || c == L'#') {
      out += L'%';
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (path.size() > 3 && IsSeparator(path.back())) path.pop_back();
  return path;
}

}  // namespace

std::optional<PlaceInside> PointsInside(const std::wstring& value, const std::wstring& folder,
                                        const std::wstring& base, const LongPathOf& longPath) {
  return Inside(value, Resolve(folder, base, longPath), longPath);
}

std::wstring MovedValue(const PlaceInside& place, const std::wstring& newFolder, const std::wstring& base) {
  const std::wstring target = WithoutTrailingSeparator(newFolder);
  switch (place.form) {
    case PlaceInside::Form::Url:
      return place.head + UrlEscaped(target) + place.rest;
    case PlaceInside::Form::Relative: {
      const std::wstring b = WithoutTrailingSeparator(base);
      if (target.size() > b.size() + 1 && IsSeparator(target[b.size()]) && fold::SameFileName(target.substr(0, b.size()), b))
        return target.substr(b.size() + 1) + place.rest;
      return target + place.rest;
    }
    case PlaceInside::Form::Absolute:
      break;
  }
  return target + place.rest;
}

std::vector<Reference> ReferencesInto(const ini::Document& doc, const std::wstring& folder,
                                      const std::wstring& base, const LongPathOf& longPath) {
  const Folders f = Resolve(folder, base, longPath);
  // A value can only reach into the folder by naming its last part: as it is, escaped in a URL or
  // by its short name.
  std::vector<std::string> needles = {"%", "~"};
  if (!f.folder.parts.empty()) {
    std::string leaf;
    for (wchar_t c : f.folder.parts.back().text) leaf += c < 0x80 ? static_cast<char>(c) : '\x80';
    needles.push_back(leaf);
  }
  std::vector<Reference> refs;
  for (ini::Document::Entry& e : doc.EntriesHolding(needles))
    if (auto place = Inside(e.value, f, longPath)) refs.push_back({std::move(e), std::move(*place)});
  return refs;
}

bool MoveReferences(ini::Document& doc, const std::vector<Reference>& refs, const std::wstring& newFolder,
                    const std::wstring& base) {
  for (const Reference& r : refs)
    if (doc.SetAt(r.entry.at, MovedValue(r.place, newFolder, base)) != ini::EditError::None) return false;
  return true;
}

std::wstring PathOf(const PlaceInside& place, const std::wstring& folder) {
  std::wstring rest;
  if (place.form == PlaceInside::Form::Url) {
    for (const Char& c : Unescaped(place.rest, 0)) rest += c.c;
  } else {
    rest = place.rest;
  }
  for (wchar_t& c : rest)
    if (c == L'/') c = L'\\';
  while (!rest.empty() && rest.back() == L'\\') rest.pop_back();
  return WithoutTrailingSeparator(folder) + rest;
}

}  // namespace kestrune::registry
