#pragma once
// The text of one INI file, read and edited the way the Windows private-profile functions do:
// lines end at CR, LF or CR LF; a header ends at its first "]"; names match regardless of letter
// case and the first section and key win; edits touch only the lines they change.
//
// Plain code without the Windows API, so that the native build can test it under the sanitizers.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

class Document {
 public:
  // An empty (or missing) file.
  explicit Document(const Charset& charset);
  Document(std::string bytes, const Charset& charset);

  const std::string& bytes() const { return bytes_; }
  Encoding encoding() const { return encoding_; }

  // The value of the first matching key of the first matching section, unquoted.
  std::optional<std::wstring> Find(std::wstring_view section, std::wstring_view key) const;
  // The value, or the default with trailing blanks removed and unquoted, as the system returns it.
  std::wstring Get(std::wstring_view section, std::wstring_view key, std::wstring_view def) const;
  // Names of the section's lines that hold "=", in file order, duplicates included.
  std::vector<std::wstring> Keys(std::wstring_view section) const;
  // One "name=value" line per name of Keys(), with the value Get() returns for it.
  std::vector<std::wstring> KeyValues(std::wstring_view section) const;
  bool HasSection(std::wstring_view section) const;

  // Each edit returns the new bytes of the file in `out` (the same bytes when nothing changes).
  EditError SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                     std::string& out) const;
  // False when there was no such key (out is then left alone).
  bool RemoveKey(std::wstring_view section, std::wstring_view key, std::string& out) const;
  bool RemoveSection(std::wstring_view section, std::string& out) const;

  static bool HasLineBreak(std::wstring_view text);

 private:
  enum class Kind : unsigned char { Blank, Comment, Header, Key, Word };
  struct Line {
    size_t begin;    // byte offset of the line's first unit
    size_t end;      // byte offset just after its content
    size_t next;     // byte offset just after its line end
    size_t valueAt;  // Key lines: byte offset where the value starts (after "=" and blanks)
    // Header: the section name; Key and Word: the key name; as spans of text_.
    size_t nameAt, nameLen;
    size_t valAt, valLen;  // Key: the value, trimmed and unquoted
    Kind kind;
  };
  struct Section {
    size_t header;  // index of the header line
    size_t last;    // one past its last line
  };

  void Parse();
  std::wstring_view Name(const Line& l) const { return std::wstring_view(text_).substr(l.nameAt, l.nameLen); }
  std::wstring_view Value(const Line& l) const { return std::wstring_view(text_).substr(l.valAt, l.valLen); }
  const Section* FindSection(std::wstring_view section) const;
  const Line* FindKey(const Section& s, std::wstring_view key) const;
  wchar_t FoldChar(wchar_t c) const;
  std::wstring Fold(std::wstring_view text) const;
  bool EncodeText(std::wstring_view text, std::string& out) const;
  std::string LineEnd() const;
  // Appends a line end to `out` (the bytes up to the end of line `l`) unless the line has one.
  void EndLine(const Line& l, std::string& out) const;

  // The bytes without a stray odd byte at the end of a UTF-16LE file: an edit drops that byte,
  // since it is no character and would shift or join the text written after it.
  std::string_view Body() const { return std::string_view(bytes_).substr(0, body_); }

  const Charset* charset_;
  std::string bytes_;
  size_t body_ = 0;
  Encoding encoding_ = Encoding::Ansi;
  size_t unit_ = 1;  // bytes per character unit
  std::wstring text_;  // the decoded lines, one after another
  std::vector<Line> lines_;
  std::vector<Section> sections_;
  std::unordered_map<std::wstring, size_t> firstSection_;  // folded name -> index in sections_
};

// Trims only blanks, as the system trims the section and key arguments.
std::wstring_view TrimArgument(std::wstring_view text);

}  // namespace kestrune::ini
