#include "ini/IniDocument.h"

#include "platform/Error.h"
#include "platform/LetterCase.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrune::ini {

void RaiseEditError(EditError error, const std::wstring& path, const std::wstring& value) {
  switch (error) {
    case EditError::None:
      return;
    case EditError::LineBreak:
      throw UnableToWrite(path);
    case EditError::Unencodable:
      throw UnencodableValue(path, value);
  }
}

namespace {

// Takes off one pair of like quotes: "x" gives x, while a lone quote character, or a text that
// opens with one kind and closes with the other, stays whole.
std::wstring_view Unquote(std::wstring_view v) {
  if (v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0])
    return v.substr(1, v.size() - 2);
  return v;
}

class Latin1 final : public Charset {
 public:
  std::wstring Decode(std::string_view bytes) const override {
    std::wstring out(bytes.size(), L'\0');
    // In Latin-1 the byte value is the character code. The cast to unsigned char keeps byte 0xE9
    // at 0xE9; where char is signed it would otherwise widen to a negative number.
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
  }
  void DecodeAppend(std::string_view bytes, std::wstring& out) const override {
    for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  }
  // Appends to out and stops at the first character above 0xFF. What was appended before that
  // stays there, so a caller must drop out when this returns false.
  bool Encode(std::wstring_view text, std::string& out) const override {
    for (wchar_t c : text) {
      if (static_cast<unsigned long>(c) > 0xFF) return false;
      out.push_back(static_cast<char>(c));
    }
    return true;
  }
  wchar_t UpperNonAscii(wchar_t c) const override {
    // Small letters lie 0x20 above their capitals: 0xE9 becomes 0xC9. 0xF7 is the division sign,
    // not a letter, and 0xDF and 0xFF have no capital within Latin-1, so these three stay as they
    // are.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<wchar_t>(c - 0x20);
    return c;
  }
};

bool Blank(unsigned c) { return c == ' ' || c == '\t' || c == '\v'; }

// The first CR or LF byte in [p, end), or end.
const char* LineEndByte(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  // Sixteen bytes are loaded only while that many remain, so nothing at or past end is read; the
  // plain loop below takes the rest.
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    // Bit i of the mask stands for byte i, so the lowest set bit is the first line end in the
    // block. The test for zero is needed because __builtin_ctz is undefined for 0.
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

bool AllAscii(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

}  // namespace

const Charset& Latin1Charset() {
  static const Latin1 charset;
  return charset;
}

// Strips spaces only, while names read from the text also lose tabs and vertical tabs (see Blank).
// The result is a view into the caller's text and lives no longer than that.
std::wstring_view TrimArgument(std::wstring_view t) {
  size_t b = 0, e = t.size();
  while (b < e && t[b] == L' ') ++b;
  while (e > b && t[e - 1] == L' ') --e;
  return t.substr(b, e - b);
}

bool Document::HasLineBreak(std::wstring_view text) {
  return text.find_first_of(L"\r\n") != std::wstring_view::npos;
}

Document::Document(const Charset& charset) : charset_(&charset), src_(std::make_shared<const std::string>()) {
  Load();
}

Document::Document(std::string bytes, const Charset& charset)
    : charset_(&charset), src_(std::make_shared<const std::string>(std::move(bytes))) {
  Load();
}

// A copy leaves the serialised text behind: it is made again when asked for, and a copy made to
// be edited would only carry it along.
Document::Document(const Document& o)
    : charset_(o.charset_),
      src_(o.src_),
      head_(o.head_),
      body_(o.body_),
      unit_(o.unit_),
      sections_(o.sections_),
      names_(o.names_),
      sectionSlots_(o.sectionSlots_),
      sectionsIndexed_(o.sectionsIndexed_),
      keySlots_(o.keySlots_),
      keysIndexed_(o.keysIndexed_),
      edited_(o.edited_),
      changed_(o.changed_),
      serialised_(!o.changed_) {}

Document& Document::operator=(const Document& o) {
  // The copy is complete before anything here is replaced, so a failed allocation leaves this
  // document as it was. The source bytes are shared through src_, not duplicated.
  if (this != &o) *this = Document(o);
  return *this;
}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

// Reads one code unit: a byte, or two bytes with the low one first. Going byte by byte allows odd
// addresses; the caller makes sure that unit_ bytes are there.
unsigned Document::UnitAt(const char* p) const {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
  return unit_ == 1 ? b[0] : (b[0] | (b[1] << 8));
}

void Document::FoldInto(std::wstring_view text, std::wstring& out) const {
  out.assign(text.data(), text.size());
  for (wchar_t& c : out) c = fold::NameChar(c, *charset_);
}

// FNV-1a, taken over whole characters instead of bytes. It expects folded text; otherwise two
// spellings of one name would hash apart and the lookup would miss.
uint32_t Document::Hash(std::wstring_view folded) {
  uint32_t h = 2166136261u;
  for (wchar_t c : folded) h = (h ^ static_cast<uint32_t>(c)) * 16777619u;
  return h;
}

std::wstring Document::DecodeBytes(const char* p, size_t len, bool ascii) const {
  std::wstring out;
  DecodeInto(p, len, ascii, out);
  return out;
}

void Document::DecodeInto(const char* p, size_t len, bool ascii, std::wstring& out) const {
  out.clear();
  if (unit_ == 2) {
    out.reserve(len / 2);
    for (size_t i = 0; i + 1 < len; i += 2) out.push_back(static_cast<wchar_t>(UnitAt(p + i)));
  } else if (ascii) {
    // Widening the chars directly is right only below 0x80, where every byte is its own character
    // and cannot be negative. Other bytes have to go through the charset.
    out.assign(p, p + len);
  } else {
    charset_->DecodeAppend(std::string_view(p, len), out);
  }
}

void Document::FoldedName(const Line& l, std::wstring& out) const {
  const char* p = LineBytes(l) + l.nameAt;
  out.clear();
  if (unit_ == 2) {
    for (size_t i = 0; i + 1 < l.nameLen; i += 2) out.push_back(fold::NameChar(static_cast<wchar_t>(UnitAt(p + i)), *charset_));
    return;
  }
  if (l.ascii) {
    for (size_t i = 0; i < l.nameLen; ++i) out.push_back(fold::NameChar(static_cast<unsigned char>(p[i]), *charset_));
    return;
  }
  charset_->DecodeAppend(std::string_view(p, l.nameLen), out);
  for (wchar_t& c : out) c = fold::NameChar(c, *charset_);
}

// The header's name: after "[" up to the first "]" (or the end of the trimmed line), trimmed.
static void HeaderName(std::wstring_view line, std::wstring& out) {
  // Expects a line whose first non-blank character is "[", which b + 1 then skips. For " [ Work ]
  // x" the name is "Work"; for "[Work" without a bracket at the end it is "Work" too, and for "["
  // alone it is empty.
  size_t b = 0, e = line.size();
  while (b < e && Blank(line[b])) ++b;
  while (e > b && Blank(line[e - 1])) --e;
  size_t from = b + 1, to = from;
  while (to < e && line[to] != L']') ++to;
  while (from < to && Blank(line[from])) ++from;
  while (to > from && Blank(line[to - 1])) --to;
  out.assign(line.substr(from, to - from));
}

void Document::Load() {
  const std::string& b = *src_;
  size_t pos = 0;
  unit_ = 1;
  // The bytes FF FE mark little-endian UTF-16. They are kept as the head, which bytes() writes
  // back first; without them each byte is one unit for the charset.
  if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xFE) {
    unit_ = 2;
    pos = 2;
  }
  head_ = pos;
  body_ = b.size() - (b.size() - pos) % unit_;  // a stray odd byte is no unit
  sections_.clear();
  names_.clear();
  sectionSlots_.clear();
  keySlots_.clear();
  sectionsIndexed_ = keysIndexed_ = 0;
  edited_.clear();
  changed_ = false;
  serialised_ = true;
  text_.clear();

  // Section 0 holds whatever stands before the first header. It gets no slot in the name table, so
  // no section name can reach it, but it is still written back.
  Section prelude;
  prelude.header = false;
  prelude.begin = pos;
  sections_.push_back(std::move(prelude));
  const char* d = b.data();
  while (pos < body_) {
    const size_t start = pos;
    size_t q = pos;
    while (q < body_ && Blank(UnitAt(d + q))) q += unit_;
    // A header is known by its first non-blank character alone. Blanks before it belong to the new
    // section, as start is taken before they are skipped.
    const bool header = q < body_ && UnitAt(d + q) == '[';
    size_t e;
    if (unit_ == 1) {
      e = static_cast<size_t>(LineEndByte(d + q, d + body_) - d);
    } else {
      e = q;
      while (e < body_ && UnitAt(d + e) != '\r' && UnitAt(d + e) != '\n') e += 2;
    }
    if (e < body_) {
      // CR LF counts as one line end, and a lone CR or a lone LF as one each. ParseSection splits
      // by the same rule, so both agree on where lines begin.
      const bool cr = UnitAt(d + e) == '\r';
      e += unit_;
      if (cr && e < body_ && UnitAt(d + e) == '\n') e += unit_;
    }
    pos = e;
    if (!header) continue;
    // Each section ends exactly where the next begins. Together they cover the text from head_ to
    // body_ without a gap, which lets an unparsed section be written back as a single span.
    sections_.back().end = start;
    Section s;
    s.begin = start;
    size_t contentEnd = e;
    while (contentEnd > start && (UnitAt(d + contentEnd - unit_) == '\r' || UnitAt(d + contentEnd - unit_) == '\n'))
      contentEnd -= unit_;
    DecodeInto(d + start, contentEnd - start, unit_ == 1 && AllAscii(d + start, contentEnd - start), scratch_);
    HeaderName(scratch_, scratch2_);
    s.nameAt = static_cast<uint32_t>(names_.size());
    s.nameLen = static_cast<uint32_t>(scratch2_.size());
    names_ += scratch2_;
    sections_.push_back(std::move(s));
    // Sections are added in text order, so a second section of the same name finds the slot taken.
    // It stays in sections_ and is written back, but lookups do not see it.
    AddSectionSlot(static_cast<uint32_t>(sections_.size() - 1));
  }
  sections_.back().end = body_;
}

void Document::Grow(std::vector<Slot>& table, size_t& used) {
  // At most half the slots are ever in use, deleted ones counted, so each probe meets an empty
  // slot and ends. With 16 slots the eighth entry still fits (8 * 2 = 16); the ninth leads to a
  // rebuild.
  if ((used + 1) * 2 <= table.size()) return;
  size_t live = 0;
  for (const Slot& s : table) live += s.section < kDeleted;
  // The new size depends on live entries only, so a rebuild may just clear out deleted slots: 3
  // live entries need (3 + 1) * 4 = 16 slots, whereas 8 need 36 and get 64. A power of two is
  // required, as the index is taken with a mask.
  size_t cap = 16;
  while (cap < (live + 1) * 4) cap *= 2;
  std::vector<Slot> fresh(cap);
  for (const Slot& s : table) {
    if (s.section >= kDeleted) continue;
    size_t i = s.hash & (cap - 1);
    while (fresh[i].section != kEmpty) i = (i + 1) & (cap - 1);
    fresh[i] = s;
  }
  table.swap(fresh);
  used = live;
}

template <class SameName>
void Document::InsertSlot(std::vector<Slot>& table, size_t& used, Slot entry, SameName same) {
  Grow(table, used);
  const size_t mask = table.size() - 1;
  size_t free = SIZE_MAX;
  for (size_t i = entry.hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = table[i];
    if (slot.section == kEmpty) {
      if (free == SIZE_MAX) free = i;
      break;
    }
    if (slot.section == kDeleted) {
      // The first deleted slot is remembered for reuse, but the search must go on to an empty one,
      // because the same name may still stand further along the chain.
      if (free == SIZE_MAX) free = i;
      continue;
    }
    if (slot.hash == entry.hash && same(slot)) return;  // the first of that name stays the one found
  }
  // A reused deleted slot is already counted in used, since deleting does not lower the count.
  if (table[free].section == kEmpty) ++used;
  table[free] = entry;
}

void Document::AddSectionSlot(uint32_t s) {
  FoldInto(std::wstring_view(names_).substr(sections_[s].nameAt, sections_[s].nameLen), scratch_);
  InsertSlot(sectionSlots_, sectionsIndexed_, Slot{Hash(scratch_), s, 0}, [this](const Slot& slot) {
    const Section& other = sections_[slot.section];
    const std::wstring_view name = std::wstring_view(names_).substr(other.nameAt, other.nameLen);
    if (name.size() != scratch_.size()) return false;
    size_t j = 0;
    while (j < name.size() && fold::NameChar(name[j], *charset_) == scratch_[j]) ++j;
    return j == name.size();
  });
}

long Document::FindSection(std::wstring_view section) const {
  if (sectionSlots_.empty()) return -1;
  FoldInto(TrimArgument(section), scratch_);
  const uint32_t h = Hash(scratch_);
  const size_t mask = sectionSlots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& slot = sectionSlots_[i];
    if (slot.section == kEmpty) return -1;
    if (slot.section == kDeleted || slot.hash != h) continue;
    const Section& s = sections_[slot.section];
    const std::wstring_view name = std::wstring_view(names_).substr(s.nameAt, s.nameLen);
    if (name.size() != scratch_.size()) continue;
    size_t j = 0;
    while (j < name.size() && fold::NameChar(name[j], *charset_) == scratch_[j]) ++j;
    if (j == name.size()) return slot.section;
  }
}

// Sorts a line by its first non-blank character, or by whether it has an "=", and notes where its
// name and value lie. The offsets are in bytes from the start of the line, so they still hold
// after the line is copied into edited_.
void Document::ParseLine(const char* p, size_t n, Line& l) const {
  const size_t u = unit_;
  auto at = [&](size_t i) { return UnitAt(p + i); };
  size_t tb = 0, te = n - n % u;
  while (tb < te && Blank(at(tb))) tb += u;
  while (te > tb && Blank(at(te - u))) te -= u;
  auto span = [&](size_t from, size_t to, uint32_t& start, uint32_t& len) {
    while (from < to && Blank(at(from))) from += u;
    while (to > from && Blank(at(to - u))) to -= u;
    start = static_cast<uint32_t>(from);
    len = static_cast<uint32_t>(to - from);
  };
  if (tb == te) {
    l.kind = Kind::Blank;
  } else if (at(tb) == '[') {
    l.kind = Kind::Header;
  } else if (at(tb) == ';') {
    l.kind = Kind::Comment;
  } else {
    size_t eq = tb;
    while (eq < te && at(eq) != '=') eq += u;
    if (eq == te) {
      // A line without "=" gets a name span but is no key: lookups and Keys pass over it, and it
      // is written back as it stands.
      l.kind = Kind::Word;
      span(tb, te, l.nameAt, l.nameLen);
    } else {
      l.kind = Kind::Key;
      span(tb, eq, l.nameAt, l.nameLen);
      span(eq + u, te, l.valAt, l.valLen);
      // At least two units are needed, or a value that is a single quote character would count as
      // its own closing quote.
      if (l.valLen >= 2 * u && (at(l.valAt) == '"' || at(l.valAt) == '\'') &&
          at(l.valAt + l.valLen - u) == at(l.valAt)) {
        l.valAt += static_cast<uint32_t>(u);
        l.valLen -= static_cast<uint32_t>(2 * u);
      }
      // valueAt marks the raw value with its quotes, which Set replaces; valAt and valLen give the
      // value to read. In the one-byte line Key = "x y" the raw value starts at 6, the value at 7
      // with length 3.
      size_t v = eq + u;
      while (v + u <= n && Blank(at(v))) v += u;
      l.valueAt = static_cast<uint32_t>(v);
    }
    l.ascii = u == 2 || AllAscii(p + l.nameAt, l.nameLen);
  }
}

void Document::ParseSection(Section& s) const {
  if (s.parsed) return;
  // Parsing happens once per section. From here on the line list, not the source span, is what
  // gets written back.
  s.parsed = true;
  const char* d = src_->data();
  size_t pos = s.begin;
  while (pos < s.end) {
    Line l;
    l.at = pos;
    size_t e;
    if (unit_ == 1) {
      e = static_cast<size_t>(LineEndByte(d + pos, d + s.end) - d);
    } else {
      e = pos;
      while (e < s.end && UnitAt(d + e) != '\r' && UnitAt(d + e) != '\n') e += 2;
    }
    size_t next = e;
    if (next < s.end) {
      const bool cr = UnitAt(d + next) == '\r';
      next += unit_;
      if (cr && next < s.end && UnitAt(d + next) == '\n') next += unit_;
    }
    l.len = static_cast<uint32_t>(e - pos);
    l.endLen = static_cast<uint32_t>(next - e);
    ParseLine(d + pos, l.len, l);
    if (l.kind == Kind::Key) s.lastKey = s.lines.size();
    s.lines.push_back(l);
    pos = next;
  }
  // The number is worked out from the address, so s must be an element of sections_ and never a
  // local copy.
  const uint32_t index = static_cast<uint32_t>(&s - sections_.data());
  for (size_t i = 0; i < s.lines.size(); ++i) {
    if (s.lines[i].kind != Kind::Key) continue;
    FoldedName(s.lines[i], scratch2_);
    IndexKey(index, static_cast<uint32_t>(i), scratch2_, Hash(scratch2_));
  }
}

uint32_t Document::KeyHash(uint32_t nameHash, uint32_t section) {
  // Keys of one name in many sections ("Profile Path" in every profile's) must not share one chain.
  uint32_t h = nameHash ^ (section * 0x9E3779B1u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// The comparison overwrites scratch_, so folded must be another buffer; the callers pass scratch2_
// or a string of their own.
void Document::IndexKey(uint32_t s, uint32_t line, const std::wstring& folded, uint32_t nameHash) const {
  InsertSlot(keySlots_, keysIndexed_, Slot{KeyHash(nameHash, s), s, line}, [&](const Slot& slot) {
    if (slot.section != s) return false;
    FoldedName(sections_[s].lines[slot.line], scratch_);
    return scratch_ == folded;
  });
}

void Document::UnindexKey(uint32_t s, uint32_t line, uint32_t nameHash) {
  const uint32_t h = KeyHash(nameHash, s);
  const size_t mask = keySlots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& slot = keySlots_[i];
    if (slot.section == kEmpty) return;
    if (slot.section == s && slot.line == line) {
      // The slot is marked deleted, not empty: an empty one would cut the probe chain and hide
      // entries stored behind it.
      slot.section = kDeleted;
      return;
    }
  }
}

long Document::FindKey(uint32_t s, std::wstring_view key) const {
  ParseSection(sections_[s]);
  if (keySlots_.empty()) return -1;
  std::wstring folded;
  // Borrows the memory of scratch2_ to save an allocation per lookup and hands it back at the end.
  // ParseSection uses that buffer as well, so it has to run first.
  folded.swap(scratch2_);
  FoldInto(TrimArgument(key), folded);
  const uint32_t h = KeyHash(Hash(folded), s);
  const size_t mask = keySlots_.size() - 1;
  long found = -1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& slot = keySlots_[i];
    if (slot.section == kEmpty) break;
    if (slot.section != s || slot.hash != h) continue;
    const Line& l = sections_[s].lines[slot.line];
    FoldedName(l, scratch_);
    if (scratch_ == folded) {
      found = slot.line;
      break;
    }
  }
  folded.swap(scratch2_);
  return found;
}

bool Document::HasSection(std::wstring_view section) const { return FindSection(section) >= 0; }

// Nothing comes back only when the section or key is missing. A line "Key=" gives an empty string,
// so Get does not use its default there.
std::optional<std::wstring> Document::Find(std::wstring_view section, std::wstring_view key) const {
  const long s = FindSection(section);
  if (s < 0) return std::nullopt;
  const long k = FindKey(static_cast<uint32_t>(s), key);
  if (k < 0) return std::nullopt;
  const Line& l = sections_[s].lines[k];
  const char* p = LineBytes(l) + l.valAt;
  return DecodeBytes(p, l.valLen, unit_ == 1 && AllAscii(p, l.valLen));
}

std::wstring Document::Get(std::wstring_view section, std::wstring_view key, std::wstring_view def) const {
  if (auto v = Find(section, key)) return std::move(*v);
  while (!def.empty() && def.back() == L' ') def.remove_suffix(1);
  return std::wstring(Unquote(def));
}

std::vector<std::wstring> Document::Keys(std::wstring_view section) const {
  std::vector<std::wstring> keys;
  const long s = FindSection(section);
  if (s < 0) return keys;
  ParseSection(sections_[s]);
  for (const Line& l : sections_[s].lines)
    if (l.kind == Kind::Key) keys.push_back(DecodeBytes(LineBytes(l) + l.nameAt, l.nameLen, l.ascii));
  return keys;
}

std::vector<std::wstring> Document::KeyValues(std::wstring_view section) const {
  std::vector<std::wstring> out;
  const long s = FindSection(section);
  if (s < 0) return out;
  ParseSection(sections_[s]);
  const Section& sec = sections_[s];
  for (const Line& l : sec.lines) {
    if (l.kind != Kind::Key) continue;
    std::wstring name = DecodeBytes(LineBytes(l) + l.nameAt, l.nameLen, l.ascii);
    // A duplicate name reads the first value.
    const Line& first = sec.lines[FindKey(static_cast<uint32_t>(s), name)];
    // For the lines "a=1" and "A=2" the result is "a=1" and "A=1": each line keeps its own
    // spelling of the name.
    const char* p = LineBytes(first) + first.valAt;
    out.push_back(name + L"=" + DecodeBytes(p, first.valLen, unit_ == 1 && AllAscii(p, first.valLen)));
  }
  return out;
}

// Appends in the text's own encoding. On failure out may hold a part of the text, so Set encodes
// everything before it makes its first change.
bool Document::EncodeText(std::wstring_view text, std::string& out) const {
  if (unit_ == 1) return charset_->Encode(text, out);
  for (wchar_t c : text) {
    if (static_cast<unsigned long>(c) >> 16) return false;  // no UTF-16 unit (only where wchar_t is wider)
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return true;
}

std::string Document::LineEnd() const {
  return unit_ == 1 ? std::string("\r\n") : std::string("\r\0\n\0", 4);
}

// Appends the content to edited_ and returns a Line that points there by offset, which survives
// when the buffer moves. The line is part of no section until the caller puts it into one.
Document::Line Document::NewLine(const std::string& content, bool withEnd) const {
  Line l;
  auto& edited = const_cast<std::string&>(edited_);
  l.at = edited.size();
  l.len = static_cast<uint32_t>(content.size());
  l.edited = true;
  edited += content;
  if (withEnd) {
    const std::string end = LineEnd();
    edited += end;
    l.endLen = static_cast<uint32_t>(end.size());
  }
  ParseLine(edited.data() + l.at, l.len, l);
  return l;
}

// Makes the line end in CR LF in place of whatever end it had. The source bytes are shared and
// constant, so the line is copied to edited_; its kind, name and value offsets do not change.
void Document::GiveLineEnd(Line& l) {
  const size_t at = edited_.size();
  edited_.append(LineBytes(l), l.len);
  const std::string end = LineEnd();
  edited_ += end;
  l.at = at;
  l.edited = true;
  l.endLen = static_cast<uint32_t>(end.size());
}

void Document::Changed() {
  changed_ = true;
  serialised_ = false;
}

// The joined text is kept until the next edit, and the returned reference should be held no longer
// than that. An unchanged document gives back its source bytes directly.
const std::string& Document::bytes() const {
  if (!changed_) return *src_;
  if (!serialised_) {
    text_.clear();
    text_.reserve(src_->size() + edited_.size());
    text_.append(*src_, 0, head_);
    for (const Section& s : sections_) {
      if (!s.live) continue;
      if (!s.parsed) {
        text_.append(*src_, s.begin, s.end - s.begin);
        continue;
      }
      for (const Line& l : s.lines)
        if (l.kind != Kind::Gone) text_.append(LineBytes(l), l.len + l.endLen);
    }
    serialised_ = true;
  }
  return text_;
}

// Gives the same text as bytes() without joining it. The views point into the document's buffers,
// so they end with the next edit.
std::vector<std::string_view> Document::Pieces() const {
  if (!changed_) return {std::string_view(*src_)};
  if (serialised_) return {std::string_view(text_)};
  std::vector<std::string_view> pieces;
  // Neighbouring spans of one buffer join, so that the unchanged stretches between edits are one
  // piece each.
  auto add = [&pieces](const char* p, size_t n) {
    if (n == 0) return;
    if (!pieces.empty() && pieces.back().data() + pieces.back().size() == p)
      pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + n);
    else
      pieces.emplace_back(p, n);
  };
  add(src_->data(), head_);
  for (const Section& s : sections_) {
    if (!s.live) continue;
    if (!s.parsed) {
      add(src_->data() + s.begin, s.end - s.begin);
      continue;
    }
    for (const Line& l : s.lines)
      if (l.kind != Kind::Gone) add(LineBytes(l), l.len + l.endLen);
  }
  return pieces;
}

bool Document::SameBytes(std::string_view other) const {
  size_t at = 0;
  for (const std::string_view piece : Pieces()) {
    // at never exceeds other.size(), as each piece is checked against the remaining length first;
    // the subtraction therefore cannot wrap.
    if (piece.size() > other.size() - at || other.compare(at, piece.size(), piece) != 0) return false;
    at += piece.size();
  }
  return at == other.size();
}

// Makes the edited text the new source and drops the pile of edits. Section and line numbers taken
// earlier no longer hold.
void Document::Rebase() {
  if (!changed_) return;
  bytes();
  std::string text;
  text.swap(text_);
  *this = Document(std::move(text), *charset_);
}

// Takes its text by value, as Set passes bytes(), which refers to the very buffer that the
// assignment replaces.
void Document::Reload(std::string bytes) {
  *this = Document(std::move(bytes), *charset_);
  changed_ = true;
  // Load has just marked the empty text_ as current; without this, bytes() would return an empty
  // text for a changed document.
  serialised_ = false;
}

bool Document::ReplaceValue(Line& l, const std::string& encValue) {
  const char* p = LineBytes(l);
  if (std::string_view(p + l.valueAt, l.len - l.valueAt) == encValue) return false;
  std::string content(p, l.valueAt);
  content += encValue;
  const std::string end(p + l.len, l.endLen);
  Line fresh = NewLine(content, false);
  edited_ += end;
  fresh.endLen = static_cast<uint32_t>(end.size());
  l = fresh;
  return true;
}

namespace {

// Whether [p, p + n) holds `needle` (lower-case ASCII), letter case aside.
bool Holds(const char* p, size_t n, const std::string& needle) {
  if (needle.size() > n) return false;
  const char first = needle[0];
  const bool letter = first >= 'a' && first <= 'z';
  for (const char* end = p + n - needle.size() + 1; p < end; ++p) {
    const char c = *p;
    if (c != first && !(letter && c == first - 32)) continue;
    size_t k = 1;
    while (k < needle.size() && (p[k] == needle[k] || (needle[k] >= 'a' && needle[k] <= 'z' && p[k] == needle[k] - 32))) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace

std::vector<Document::Entry> Document::Entries() const { return EntriesHolding({}); }

std::vector<Document::Entry> Document::EntriesHolding(const std::vector<std::string>& needles) const {
  bool filter = unit_ == 1 && !needles.empty();
  std::vector<std::string> lower;
  for (const std::string& n : needles) {
    std::string l;
    for (char c : n) l += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (l.empty() || !AllAscii(l.data(), l.size())) filter = false;
    lower.push_back(std::move(l));
  }
  auto holds = [&](const char* p, size_t n) {
    for (const std::string& needle : lower)
      if (Holds(p, n, needle)) return true;
    return false;
  };
  std::vector<Entry> out;
  for (size_t i = 1; i < sections_.size(); ++i) {
    Section& s = sections_[i];
    if (!s.live) continue;
    if (filter && !s.parsed && !holds(src_->data() + s.begin, s.end - s.begin)) continue;
    ParseSection(s);
    const std::wstring name(std::wstring_view(names_).substr(s.nameAt, s.nameLen));
    for (size_t j = 0; j < s.lines.size(); ++j) {
      const Line& l = s.lines[j];
      if (l.kind != Kind::Key) continue;
      const char* p = LineBytes(l);
      if (filter && !holds(p, l.len)) continue;
      out.push_back({{static_cast<uint32_t>(i), static_cast<uint32_t>(j)},
                     name,
                     DecodeBytes(p + l.nameAt, l.nameLen, l.ascii),
                     DecodeBytes(p + l.valAt, l.valLen, unit_ == 1 && AllAscii(p + l.valAt, l.valLen))});
    }
  }
  return out;
}

EditError Document::SetAt(KeyAt at, std::wstring_view value) {
  if (HasLineBreak(value)) return EditError::LineBreak;
  std::string encValue;
  if (!EncodeText(value, encValue)) return EditError::Unencodable;
  if (at.section >= sections_.size() || !sections_[at.section].live) return EditError::None;
  Section& s = sections_[at.section];
  ParseSection(s);
  if (at.line >= s.lines.size() || s.lines[at.line].kind != Kind::Key) return EditError::None;
  if (ReplaceValue(s.lines[at.line], encValue)) Changed();
  return EditError::None;
}

EditError Document::RenameSection(std::wstring_view section, std::wstring_view newName, bool& found) {
  found = false;
  if (HasLineBreak(newName)) return EditError::LineBreak;
  const long f = FindSection(section);
  if (f < 0) return EditError::None;
  found = true;
  Section& s = sections_[f];
  ParseSection(s);
  Line& header = s.lines.front();
  const std::wstring old = DecodeBytes(LineBytes(header), header.len, false);
  const size_t open = old.find(L'['), close = old.find(L']');
  std::wstring text = old.substr(0, open) + L"[" + std::wstring(TrimArgument(newName)) + L"]" +
                      (close == std::wstring::npos ? std::wstring() : old.substr(close + 1));
  std::string content;
  if (!EncodeText(text, content)) return EditError::Unencodable;
  const std::string end(LineBytes(header) + header.len, header.endLen);
  Line fresh = NewLine(content, false);
  edited_ += end;
  fresh.endLen = static_cast<uint32_t>(end.size());
  header = fresh;
  Changed();
  Reload(bytes());  // the section's name and its place in the index change with it
  return EditError::None;
}

EditError Document::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return EditError::LineBreak;
  section = TrimArgument(section);
  key = TrimArgument(key);
  std::string encValue;
  if (!EncodeText(value, encValue)) return EditError::Unencodable;

  const long found = FindSection(section);
  std::string entry;
  if (found >= 0) {
    Section& s = sections_[found];
    const long k = FindKey(static_cast<uint32_t>(found), key);
    if (k >= 0) {
      if (ReplaceValue(s.lines[k], encValue)) Changed();
      return EditError::None;
    }
    if (!EncodeText(key, entry) || !EncodeText(L"=", entry)) return EditError::Unencodable;
    entry += encValue;
    // After the section's last key, or right after its header.
    const size_t after = s.lastKey;
    if (s.lines[after].endLen == 0) GiveLineEnd(s.lines[after]);
    Line line = NewLine(entry, true);
    s.lines.insert(s.lines.begin() + static_cast<long>(after) + 1, line);
    Changed();
    if (line.kind == Kind::Header) {
      Reload(bytes());  // the key's line reads as a header: the sections are not what they were
    } else if (line.kind == Kind::Key) {
      s.lastKey = after + 1;
      FoldedName(line, scratch2_);
      IndexKey(static_cast<uint32_t>(found), static_cast<uint32_t>(after + 1), scratch2_, Hash(scratch2_));
    }
    return EditError::None;
  }

  std::string header;
  if (!EncodeText(L"[", header) || !EncodeText(section, header) || !EncodeText(L"]", header))
    return EditError::Unencodable;
  if (!EncodeText(key, entry) || !EncodeText(L"=", entry)) return EditError::Unencodable;
  entry += encValue;
  // The file's last line gets its line end.
  for (size_t i = sections_.size(); i-- > 0;) {
    Section& s = sections_[i];
    if (!s.live) continue;
    ParseSection(s);
    size_t j = s.lines.size();
    while (j > 0 && s.lines[j - 1].kind == Kind::Gone) --j;
    if (j == 0) continue;
    if (s.lines[j - 1].endLen == 0) GiveLineEnd(s.lines[j - 1]);
    break;
  }
  Section s;
  s.parsed = true;
  s.lines.push_back(NewLine(header, true));
  s.lines.push_back(NewLine(entry, true));
  const Line headerLine = s.lines[0], keyLine = s.lines[1];
  HeaderName(DecodeBytes(LineBytes(headerLine), headerLine.len, false), scratch2_);
  s.nameAt = static_cast<uint32_t>(names_.size());
  s.nameLen = static_cast<uint32_t>(scratch2_.size());
  names_ += scratch2_;
  sections_.push_back(std::move(s));
  const uint32_t index = static_cast<uint32_t>(sections_.size() - 1);
  AddSectionSlot(index);
  Changed();
  if (keyLine.kind == Kind::Header) {
    Reload(bytes());
  } else if (keyLine.kind == Kind::Key) {
    sections_[index].lastKey = 1;
    FoldedName(keyLine, scratch2_);
    IndexKey(index, 1, scratch2_, Hash(scratch2_));
  }
  return EditError::None;
}

// Takes out the first key of that name only; a later duplicate then becomes the one that lookups
// find. Returns false, with no change, when there is none.
bool Document::Remove(std::wstring_view section, std::wstring_view key) {
  const long found = FindSection(section);
  if (found < 0) return false;
  const long k = FindKey(static_cast<uint32_t>(found), key);
  if (k < 0) return false;
  Section& s = sections_[found];
  const uint32_t index = static_cast<uint32_t>(found);
  std::wstring folded;
  FoldedName(s.lines[k], folded);
  const uint32_t h = Hash(folded);
  UnindexKey(index, static_cast<uint32_t>(k), h);
  // The line stays in the list as Gone, since erasing it would shift the line numbers held by the
  // key table.
  s.lines[k].kind = Kind::Gone;
  // A later key of the same name is now the first.
  for (size_t i = static_cast<size_t>(k) + 1; i < s.lines.size(); ++i) {
    if (s.lines[i].kind != Kind::Key) continue;
    FoldedName(s.lines[i], scratch2_);
    if (scratch2_ == folded) {
      IndexKey(index, static_cast<uint32_t>(i), folded, h);
      break;
    }
  }
  if (s.lastKey == static_cast<size_t>(k)) {
    // Walks back to the nearest key. With header, a, comment, b at 0 to 3, removing b stops at i =
    // 2 and gives 1; with no key left it gives 0, the header, so the next new key goes right below
    // that.
    size_t i = static_cast<size_t>(k);
    while (i > 0 && s.lines[i - 1].kind != Kind::Key) --i;
    s.lastKey = i > 0 ? i - 1 : 0;
  }
  // A line ended by a lone CR now followed by an empty line ended by LF: read again, the two ends
  // are one CR LF, and so they are here.
  long before = k - 1, after = k + 1;
  while (before >= 0 && s.lines[before].kind == Kind::Gone) --before;
  while (after < static_cast<long>(s.lines.size()) && s.lines[after].kind == Kind::Gone) ++after;
  // For example, taking b out of "a=1", CR, "b=2", LF, LF leaves "a=1", CR, LF. The line a gets
  // both characters as its end and the empty line goes.
  if (before >= 0 && after < static_cast<long>(s.lines.size())) {
    Line& p = s.lines[before];
    Line& n = s.lines[after];
    if (p.endLen == unit_ && UnitAt(LineBytes(p) + p.len) == '\r' && n.len == 0 && n.endLen == unit_ &&
        UnitAt(LineBytes(n)) == '\n') {
      GiveLineEnd(p);
      n.kind = Kind::Gone;
    }
  }
  Changed();
  return true;
}

bool Document::Erase(std::wstring_view section) {
  const long found = FindSection(section);
  if (found < 0) return false;
  // The section keeps its number but is skipped when writing. Its entries in the key table can
  // stay, because a key is looked up only in a section that FindSection has returned.
  sections_[found].live = false;
  const size_t mask = sectionSlots_.size() - 1;
  for (size_t i = 0; i <= mask; ++i)
    if (sectionSlots_[i].section == static_cast<uint32_t>(found)) sectionSlots_[i].section = kDeleted;
  // A later section of the same name is now the first.
  FoldInto(std::wstring_view(names_).substr(sections_[found].nameAt, sections_[found].nameLen), scratch2_);
  const std::wstring folded = scratch2_;
  for (size_t i = static_cast<size_t>(found) + 1; i < sections_.size(); ++i) {
    if (!sections_[i].live) continue;
    FoldInto(std::wstring_view(names_).substr(sections_[i].nameAt, sections_[i].nameLen), scratch2_);
    if (scratch2_ == folded) {
      AddSectionSlot(static_cast<uint32_t>(i));
      break;
    }
  }
  Changed();
  return true;
}

// Tries the edit on a copy, so this document does not change. The result goes to out only on
// success; after an error out is as the caller left it.
EditError Document::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                             std::string& out) const {
  Document copy(*this);
  const EditError e = copy.Set(section, key, value);
  if (e == EditError::None) out = copy.bytes();
  return e;
}

bool Document::RemoveKey(std::wstring_view section, std::wstring_view key, std::string& out) const {
  Document copy(*this);
  if (!copy.Remove(section, key)) return false;
  out = copy.bytes();
  return true;
}

bool Document::RemoveSection(std::wstring_view section, std::string& out) const {
  Document copy(*this);
  if (!copy.Erase(section)) return false;
  out = copy.bytes();
  return true;
}

}  // namespace kestrune::ini
