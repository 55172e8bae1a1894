#pragma once
// The text of one INI file, read and edited the way the Windows private-profile functions do:
// lines end at CR, LF or CR LF; a header ends at its first "]"; names match regardless of letter
// case and the first section and key win; edits touch only the lines they change.
//
// A load finds the line ends and the headers only; a section's lines are taken apart when the
// section is first asked for, and its keys are then found through an index. Edits change the
// parsed text in place, so a run of edits costs one load and one serialisation. Names and values
// stay views into the file's bytes (or into one buffer of edited lines): nothing is allocated per
// line or per key.
//
// Plain code without the Windows API, so that the native build can test it under the sanitizers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::ini {

// The system's side of the text: the ANSI code page and letter case.
class Charset {
 public:
  virtual ~Charset() = default;
  virtual std::wstring Decode(std::string_view bytes) const = 0;
  // Decode() onto the end of `out`, for parsing without an allocation per line.
  virtual void DecodeAppend(std::string_view bytes, std::wstring& out) const { out += Decode(bytes); }
  // False when a character has no form in the code page (nothing is written as "?").
  virtual bool Encode(std::wstring_view text, std::string& out) const = 0;
  // Upper case of a non-ASCII character, for matching names.
  virtual wchar_t UpperNonAscii(wchar_t c) const = 0;
};

// Bytes 00-FF as U+0000-U+00FF; for the native build and its tests.
const Charset& Latin1Charset();

enum class Encoding { Ansi, Utf16le };

// Why an edit was refused.
enum class EditError { None, LineBreak, Unencodable };

// Raises the error a refused edit of the file at `path` is shown as: "Unable to write to ...",
// naming the value it could not store; nothing for None.
void RaiseEditError(EditError error, const std::wstring& path, const std::wstring& value);

class Document {
 public:
  // An empty (or missing) file.
  explicit Document(const Charset& charset);
  Document(std::string bytes, const Charset& charset);
  Document(const Document&);
  Document& operator=(const Document&);
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  // The file's bytes with every edit made so far.
  const std::string& bytes() const;
  // The same bytes as pieces in order, without making the whole text: views into the loaded
  // bytes and the edited lines, valid until the next edit.
  std::vector<std::string_view> Pieces() const;
  // Whether `other` holds exactly these bytes.
  bool SameBytes(std::string_view other) const;
  // Whether an edit has changed the text since the load.
  bool changed() const { return changed_; }
  Encoding encoding() const { return unit_ == 2 ? Encoding::Utf16le : Encoding::Ansi; }

  // The value of the first matching key of the first matching section, unquoted.
  std::optional<std::wstring> Find(std::wstring_view section, std::wstring_view key) const;
  // The value, or the default with trailing blanks removed and unquoted, as the system returns it.
  std::wstring Get(std::wstring_view section, std::wstring_view key, std::wstring_view def) const;
  // Names of the section's lines that hold "=", in file order, duplicates included.
  std::vector<std::wstring> Keys(std::wstring_view section) const;
  // One "name=value" line per name of Keys(), with the value Get() returns for it.
  std::vector<std::wstring> KeyValues(std::wstring_view section) const;
  bool HasSection(std::wstring_view section) const;

  // Where one key line stands; it keeps standing there until an edit adds or removes lines.
  struct KeyAt {
    uint32_t section = 0, line = 0;
  };
  struct Entry {
    KeyAt at;
    std::wstring section, key, value;  // value unquoted, as Get() reads it
  };
  // Every key line of every section in file order, repeated sections and keys included (the lines
  // before the first header, which nothing reads, left out).
  std::vector<Entry> Entries() const;
  // The same, of the key lines whose bytes hold one of `needles` (ASCII, letter case aside); a
  // section without any is not taken apart. All key lines when a needle is empty or not ASCII, or
  // the file is UTF-16.
  std::vector<Entry> EntriesHolding(const std::vector<std::string>& needles) const;

  // Edits in place. An existing key keeps its spelling and place and only its value changes; a
  // new key goes after the last key of its section, a new section to the end.
  EditError Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  // False when there was no such key or section (nothing changes then).
  bool Remove(std::wstring_view section, std::wstring_view key);
  bool Erase(std::wstring_view section);
  // The value of that very line, as Set changes the first key of a name.
  EditError SetAt(KeyAt at, std::wstring_view value);
  // The header of the first section of that name takes the new name; blanks before its "[" and
  // whatever stands after its "]" stay. `found` tells whether there was such a section.
  EditError RenameSection(std::wstring_view section, std::wstring_view newName, bool& found);

  // After the edited text has been written: the document becomes a fresh load of that text, so
  // that it holds the file's bytes once and no edited lines.
  void Rebase();

  // The same edits on a copy, giving the new bytes of the file in `out` (the same bytes when
  // nothing changes; left alone when a removal finds nothing).
  EditError SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                     std::string& out) const;
  bool RemoveKey(std::wstring_view section, std::wstring_view key, std::string& out) const;
  bool RemoveSection(std::wstring_view section, std::string& out) const;

  static bool HasLineBreak(std::wstring_view text);

 private:
  enum class Kind : unsigned char { Blank, Comment, Header, Key, Word, Gone };
  // One line of a section that has been taken apart. Offsets are into the file's bytes, or into
  // edited_ for a line an edit wrote.
  struct Line {
    size_t at = 0;         // first byte of the line
    uint32_t len = 0;      // bytes of its content
    uint32_t endLen = 0;   // bytes of its line end (0 for a last line without one)
    uint32_t nameAt = 0, nameLen = 0;  // Key and Word: the name, trimmed (from `at`)
    uint32_t valAt = 0, valLen = 0;    // Key: the value, trimmed and unquoted
    uint32_t valueAt = 0;  // Key: where the value starts (after "=" and blanks)
    Kind kind = Kind::Blank;
    bool edited = false;   // in edited_
    bool ascii = true;     // the name holds no byte beyond ASCII
  };
  struct Section {
    size_t begin = 0, end = 0;  // its bytes in the file as loaded, header line first
    uint32_t nameAt = 0, nameLen = 0;  // the header's name, in names_
    bool header = true;   // false for the lines before the first header
    bool live = true;
    bool parsed = false;  // lines holds its lines
    size_t lastKey = 0;   // index in lines of its last key, or of its header
    std::vector<Line> lines;
  };
  struct Slot {
    uint32_t hash = 0;
    uint32_t section = kEmpty;
    uint32_t line = 0;
  };
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu, kDeleted = 0xFFFFFFFEu;

  void Load();
  void AddSectionSlot(uint32_t s);
  void ParseSection(Section& s) const;
  void ParseLine(const char* p, size_t len, Line& line) const;
  const char* LineBytes(const Line& l) const { return (l.edited ? edited_.data() : src_->data()) + l.at; }
  unsigned UnitAt(const char* p) const;

  // Folded text of a name in the file, into `out`.
  void FoldedName(const Line& l, std::wstring& out) const;
  void FoldInto(std::wstring_view text, std::wstring& out) const;
  static uint32_t Hash(std::wstring_view folded);
  // A key's place in the index: its name's hash and its section together.
  static uint32_t KeyHash(uint32_t nameHash, uint32_t section);
  std::wstring DecodeBytes(const char* p, size_t len, bool ascii) const;
  void DecodeInto(const char* p, size_t len, bool ascii, std::wstring& out) const;

  long FindSection(std::wstring_view section) const;
  // Index in the section's lines of the first key of that name, or -1.
  long FindKey(uint32_t s, std::wstring_view key) const;
  void IndexKey(uint32_t s, uint32_t line, const std::wstring& folded, uint32_t hash) const;
  void UnindexKey(uint32_t s, uint32_t line, uint32_t hash);
  static void Grow(std::vector<Slot>& table, size_t& used);
  // Puts `entry` into the open-addressed table, unless `same` finds a slot of its hash that holds
  // the same name: the first of duplicate names stays the one found.
  template <class SameName>
  static void InsertSlot(std::vector<Slot>& table, size_t& used, Slot entry, SameName same);

  bool EncodeText(std::wstring_view text, std::string& out) const;
  std::string LineEnd() const;
  // A line written by an edit: its bytes go to edited_.
  Line NewLine(const std::string& content, bool withEnd) const;
  void GiveLineEnd(Line& l);
  // The line with its value replaced by the encoded one; false when it held that value already.
  bool ReplaceValue(Line& l, const std::string& encValue);
  void Changed();
  // Serialises the text and loads it again: for the rare edit whose line would read as a header.
  void Reload(std::string bytes);

  const Charset* charset_;
  std::shared_ptr<const std::string> src_;  // the file as loaded
  size_t head_ = 0;   // bytes before the first line (the byte-order mark)
  size_t body_ = 0;   // end of the text without a stray half unit at the end of a UTF-16LE file
  size_t unit_ = 1;   // bytes per character unit
  mutable std::vector<Section> sections_;  // the lines before the first header, then each section
  std::wstring names_;                     // the headers' names, one after another
  std::vector<Slot> sectionSlots_;         // folded name -> first section of that name
  size_t sectionsIndexed_ = 0;
  mutable std::vector<Slot> keySlots_;     // (section, folded name) -> first key of that name
  mutable size_t keysIndexed_ = 0;
  std::string edited_;  // the lines edits wrote
  bool changed_ = false;
  mutable bool serialised_ = true;
  mutable std::string text_;  // the serialised text, when changed_
  mutable std::wstring scratch_, scratch2_;
};

// Trims only blanks, as the system trims the section and key arguments.
std::wstring_view TrimArgument(std::wstring_view text);

}  // namespace kestrune::ini
