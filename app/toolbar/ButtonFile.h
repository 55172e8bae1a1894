#pragma once
// The button entries of a button file's section "Main Button Bar", read and written as the
// toolbar tab shows them: two ordered sets, the full set and the simple set.
//
// An entry "F;S;CCCCC;AA" is read by character position: F is "1" for the full set, S is "1" for
// the simple set, CCCCC the command code and AA the space after the button. Written entries belong
// to exactly one set, the simple set first.

#include <optional>
#include <string>
#include <vector>

namespace kestrune::toolbar {

// The section of one button file, as the load and the write use it.
class ButtonBar {
 public:
  virtual ~ButtonBar() = default;
  // The value of `key`, empty when it is missing.
  virtual std::wstring Read(const std::wstring& key) const = 0;
  virtual void Write(const std::wstring& key, const std::wstring& value) = 0;
  // Removes the first key named `key`; throws when it removes none.
  virtual void Delete(const std::wstring& key) = 0;
};

inline constexpr const wchar_t* kButtonSection = L"Main Button Bar";

// One button of a set as the tab's lists hold it; its position is its index.
struct ButtonItem {
  std::wstring name;        // the button's name in the catalogue
  std::wstring spaceAfter;  // as text
  // The command code the entry was read with, kept so that a code the catalogue has no name for
  // is written back as it was; none for a button added by name.
  std::optional<int> code = std::nullopt;
  bool operator==(const ButtonItem& o) const {
    return name == o.name && spaceAfter == o.spaceAfter && code == o.code;
  }
};

struct ButtonSets {
  std::vector<ButtonItem> full, simple;
  bool operator==(const ButtonSets& o) const { return full == o.full && simple == o.simple; }
};

// "Button " followed by n in decimal.
std::wstring ButtonKey(size_t n);

// The caption of the item at `index`: its index in decimal, one digit given a leading "0".
std::wstring PositionNumber(size_t index);

// Fields of one entry. The code and a two-character space after throw the conversion error when
// they are not whole numbers.
bool InFullSet(const std::wstring& entry);
bool InSimpleSet(const std::wstring& entry);
int EntryCode(const std::wstring& entry);
// With a 12th character: characters 11 and 12 trimmed of blanks and control characters, read as
// a number and given in decimal ("05" gives "5"); otherwise character 11 as it is, or nothing.
std::wstring EntrySpaceAfter(const std::wstring& entry);

// The written forms, the code in five characters.
std::wstring SimpleEntry(int code, const std::wstring& spaceAfter);
std::wstring FullEntry(int code, const std::wstring& spaceAfter);

// Reads the full set and then the simple set, each from Button 0 up to the first empty value.
// An entry whose numbers do not convert ends the load with the conversion error; `sets` then
// keeps what was read so far, including that entry's item with the fields read before the fault.
void ReadButtonSets(const ButtonBar& bar, const std::vector<std::wstring>& buttonNames, ButtonSets& sets);

// Writes the simple set under Button 0 to S-1 and the full set under Button S to S+F-1, each item
// with the code it was read with, else the code of its name; then
// deletes the keys from Button S+F upwards up to the first empty one, each with all its copies.
void WriteButtonSets(ButtonBar& bar, const std::vector<std::wstring>& buttonNames, const ButtonSets& sets);

// The file name of a selection's own button file: the name followed by "_buttons.ini".
std::wstring OwnButtonSet(const std::wstring& selection);

}  // namespace kestrune::toolbar
