#include "ini/IniDocument.h"

#include <unordered_set>

namespace kestrune::ini {

namespace {

std::wstring_view Unquote(std::wstring_view v) {
  if (v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0])
    return v.substr(1, v.size() - 2);
  return v;
}

class Latin1 final : public Charset {
 public:
  std::wstring Decode(std::string_view bytes) const override {
    std::wstring out(bytes.size(), L'\0');
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
  }
  void DecodeAppend(std::string_view bytes, std::wstring& out) const override {
    for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  }
  bool Encode(std::wstring_view text, std::string& out) const override {
    for (wchar_t c : text) {
      if (static_cast<unsigned long>(c) > 0xFF) return false;
      out.push_back(static_cast<char>(c));
    }
    return true;
  }
  wchar_t UpperNonAscii(wchar_t c) const override {
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<wchar_t>(c - 0x20);
    return c;
  }
};

}  // namespace

const Charset& Latin1Charset() {
  static const Latin1 charset;
  return charset;
}

std::wstring_view TrimArgument(std::wstring_view t) {
  size_t b = 0, e = t.size();
  while (b < e && t[b] == L' ') ++b;
  while (e > b && t[e - 1] == L' ') --e;
  return t.substr(b, e - b);
}

bool Document::HasLineBreak(std::wstring_view text) {
  return text.find_first_of(L"\r\n") != std::wstring_view::npos;
}

Document::Document(const Charset& charset) : charset_(&charset) {}

Document::Document(std::string bytes, const Charset& charset)
    : charset_(&charset), bytes_(std::move(bytes)) {
  Parse();
}

wchar_t Document::FoldChar(wchar_t c) const {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - (L'a' - L'A'));
  if (static_cast<unsigned long>(c) >= 0x80) return charset_->UpperNonAscii(c);
  return c;
}

std::wstring Document::Fold(std::wstring_view text) const {
  std::wstring out(text);
  for (wchar_t& c : out) c = FoldChar(c);
  return out;
}

void Document::Parse() {
  size_t pos = 0;
  if (bytes_.size() >= 2 && static_cast<unsigned char>(bytes_[0]) == 0xFF &&
      static_cast<unsigned char>(bytes_[1]) == 0xFE) {
    encoding_ = Encoding::Utf16le;
    unit_ = 2;
    pos = 2;
  }
  const size_t size = bytes_.size() - (bytes_.size() - pos) % unit_;  // a stray odd byte is no unit
  body_ = size;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  auto unitAt = [&](size_t at) -> unsigned { return unit_ == 1 ? b[at] : (b[at] | (b[at + 1] << 8)); };
  text_.reserve((size - pos) / unit_);

  while (pos < size) {
    Line line{};
    line.begin = pos;
    size_t e = pos;
    bool ascii = true;
    if (unit_ == 1) {
      for (; e < size && b[e] != '\r' && b[e] != '\n'; ++e) ascii &= b[e] < 0x80;
    } else {
      while (e < size && unitAt(e) != '\r' && unitAt(e) != '\n') e += 2;
    }
    line.end = e;
    if (e < size) {
      bool cr = unitAt(e) == '\r';
      e += unit_;
      if (cr && e < size && unitAt(e) == '\n') e += unit_;
    }
    line.next = e;
    pos = e;

    const size_t start = text_.size();
    if (unit_ == 2) {
      for (size_t at = line.begin; at < line.end; at += 2) text_.push_back(static_cast<wchar_t>(unitAt(at)));
    } else if (ascii) {
      text_.append(b + line.begin, b + line.end);
    } else {
      charset_->DecodeAppend(std::string_view(bytes_).substr(line.begin, line.end - line.begin), text_);
    }
    // Trim blanks, tabs and vertical tabs, as the system does in the file.
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v'; };
    size_t tb = start, te = text_.size();
    while (tb < te && blank(text_[tb])) ++tb;
    while (te > tb && blank(text_[te - 1])) --te;
    auto span = [&](size_t from, size_t to, size_t& at, size_t& len) {
      while (from < to && blank(text_[from])) ++from;
      while (to > from && blank(text_[to - 1])) --to;
      at = from;
      len = to - from;
    };

    if (tb == te) {
      line.kind = Kind::Blank;
    } else if (text_[tb] == L'[') {
      line.kind = Kind::Header;
      size_t close = tb + 1;
      while (close < te && text_[close] != L']') ++close;
      span(tb + 1, close, line.nameAt, line.nameLen);
    } else if (text_[tb] == L';') {
      line.kind = Kind::Comment;
    } else {
      size_t eq = tb;
      while (eq < te && text_[eq] != L'=') ++eq;
      if (eq == te) {
        line.kind = Kind::Word;
        span(tb, te, line.nameAt, line.nameLen);
      } else {
        line.kind = Kind::Key;
        span(tb, eq, line.nameAt, line.nameLen);
        span(eq + 1, te, line.valAt, line.valLen);
        if (line.valLen >= 2 && (text_[line.valAt] == L'"' || text_[line.valAt] == L'\'') &&
            text_[line.valAt + line.valLen - 1] == text_[line.valAt]) {
          line.valAt += 1;
          line.valLen -= 2;
        }
        // "=" and the blanks are single units in every code page, so the value can be found in the bytes.
        size_t at = line.begin;
        while (at < line.end && unitAt(at) != '=') at += unit_;
        if (at < line.end) at += unit_;
        while (at < line.end && (unitAt(at) == ' ' || unitAt(at) == '\t' || unitAt(at) == '\v')) at += unit_;
        line.valueAt = at;
      }
    }
    lines_.push_back(line);
  }

  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Header) continue;
    if (!sections_.empty()) sections_.back().last = i;
    sections_.push_back(Section{i, lines_.size()});
    firstSection_.emplace(Fold(Name(lines_[i])), sections_.size() - 1);
  }
}

const Document::Section* Document::FindSection(std::wstring_view section) const {
  auto it = firstSection_.find(Fold(TrimArgument(section)));
  return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

const Document::Line* Document::FindKey(const Section& s, std::wstring_view key) const {
  const std::wstring k = Fold(TrimArgument(key));
  for (size_t i = s.header + 1; i < s.last; ++i) {
    const Line& l = lines_[i];
    if (l.kind != Kind::Key || l.nameLen != k.size()) continue;
    std::wstring_view name = Name(l);
    size_t j = 0;
    while (j < k.size() && FoldChar(name[j]) == k[j]) ++j;
    if (j == k.size()) return &l;
  }
  return nullptr;
}

bool Document::HasSection(std::wstring_view section) const { return FindSection(section) != nullptr; }

std::optional<std::wstring> Document::Find(std::wstring_view section, std::wstring_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  const Line* l = FindKey(*s, key);
  if (!l) return std::nullopt;
  return std::wstring(Value(*l));
}

std::wstring Document::Get(std::wstring_view section, std::wstring_view key,
                           std::wstring_view def) const {
  if (auto v = Find(section, key)) return std::move(*v);
  while (!def.empty() && def.back() == L' ') def.remove_suffix(1);
  return std::wstring(Unquote(def));
}

std::vector<std::wstring> Document::Keys(std::wstring_view section) const {
  std::vector<std::wstring> keys;
  if (const Section* s = FindSection(section))
    for (size_t i = s->header + 1; i < s->last; ++i)
      if (lines_[i].kind == Kind::Key) keys.emplace_back(Name(lines_[i]));
  return keys;
}

std::vector<std::wstring> Document::KeyValues(std::wstring_view section) const {
  std::vector<std::wstring> out;
  const Section* s = FindSection(section);
  if (!s) return out;
  std::unordered_map<std::wstring, const Line*> first;  // a duplicate name reads the first value
  for (size_t i = s->header + 1; i < s->last; ++i) {
    const Line& l = lines_[i];
    if (l.kind != Kind::Key) continue;
    auto it = first.emplace(Fold(Name(l)), &l).first;
    out.push_back(std::wstring(Name(l)) + L"=" + std::wstring(Value(*it->second)));
  }
  return out;
}

bool Document::EncodeText(std::wstring_view text, std::string& out) const {
  if (encoding_ == Encoding::Ansi) return charset_->Encode(text, out);
  for (wchar_t c : text) {
    if (static_cast<unsigned long>(c) >> 16) return false;  // no UTF-16 unit (only where wchar_t is wider)
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return true;
}

void Document::EndLine(const Line& l, std::string& out) const {
  if (l.next == l.end) out += LineEnd();
}

std::string Document::LineEnd() const {
  return unit_ == 1 ? std::string("\r\n") : std::string("\r\0\n\0", 4);
}

EditError Document::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                             std::string& out) const {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return EditError::LineBreak;
  section = TrimArgument(section);
  key = TrimArgument(key);
  std::string encValue;
  if (!EncodeText(value, encValue)) return EditError::Unencodable;

  const Section* s = FindSection(section);
  if (s) {
    if (const Line* l = FindKey(*s, key)) {
      if (std::string_view(bytes_).substr(l->valueAt, l->end - l->valueAt) == encValue) {
        out = bytes_;
        return EditError::None;
      }
      out.assign(Body().substr(0, l->valueAt));
      out += encValue;
      out.append(Body().substr(l->end));
      return EditError::None;
    }
  }

  std::string entry;
  if (!s) {
    if (!EncodeText(L"[", entry) || !EncodeText(section, entry) || !EncodeText(L"]", entry))
      return EditError::Unencodable;
    entry += LineEnd();
  }
  if (!EncodeText(key, entry) || !EncodeText(L"=", entry)) return EditError::Unencodable;
  entry += encValue;
  entry += LineEnd();

  if (s) {
    // After the section's last key, or right after its header.
    size_t after = s->header;
    for (size_t i = s->header + 1; i < s->last; ++i)
      if (lines_[i].kind == Kind::Key) after = i;
    const Line& l = lines_[after];
    out.assign(Body().substr(0, l.next));
    EndLine(l, out);
    out += entry;
    out.append(Body().substr(l.next));
  } else {
    out.assign(Body());
    if (!lines_.empty()) EndLine(lines_.back(), out);
    out += entry;
  }
  return EditError::None;
}

bool Document::RemoveKey(std::wstring_view section, std::wstring_view key, std::string& out) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  const Line* l = FindKey(*s, key);
  if (!l) return false;
  out.assign(Body().substr(0, l->begin));
  out.append(Body().substr(l->next));
  return true;
}

bool Document::RemoveSection(std::wstring_view section, std::string& out) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  size_t from = lines_[s->header].begin;
  size_t to = s->last < lines_.size() ? lines_[s->last].begin : body_;
  out.assign(Body().substr(0, from));
  out.append(Body().substr(to));
  return true;
}

}  // namespace kestrune::ini
