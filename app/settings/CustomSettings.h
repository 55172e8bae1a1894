#pragma once
// The thirteen browser settings of the Customize tab as data: where each one lives in the settings
// file, its default, how the tab shows it and what it writes back; the settings-file rule; and the
// attention colour. Plain code without the Windows API, so the native build tests it too.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::settings {

enum class Shown {
  Text,    // a text field shows the value itself
  Number,  // a spin edit shows it as a whole number held within [min, max]
  Tick,    // a check box is ticked exactly when the value equals `tickedValue`
  Colour,  // a component of the attention colour, kept as the text read
};

struct SettingRow {
  int row;                 // 1 to 13, in load order
  const wchar_t* target;   // the control or main-window field that shows it
  const wchar_t* section;  // written exactly so; matched regardless of case
  const wchar_t* key;
  const wchar_t* def;      // used when the key is missing or empty
  Shown shown;
  int min = 0, max = 0;                 // Number
  const wchar_t* tickedValue = nullptr;  // Tick: ticks the box, and is written for a ticked box
  const wchar_t* untickedValue = nullptr;  // Tick: written for a box that is not ticked
};

// Rows 1 to 13 in load order.
const std::array<SettingRow, 13>& SettingsTable();
// The same rows in the order Apply writes them: rows 7 to 10 go 7, 10, 9, 8.
const std::array<const SettingRow*, 13>& WriteOrder();

// The settings file, as the tab reads and writes it.
class SettingsFile {
 public:
  virtual ~SettingsFile() = default;
  // The value, or the empty text when the key is missing.
  virtual std::wstring Read(const std::wstring& section, const std::wstring& key) const = 0;
  virtual void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) = 0;
};

// The tab's controls and fields, addressed by a row of the table.
class SettingsView {
 public:
  virtual ~SettingsView() = default;
  virtual void SetText(const SettingRow& row, const std::wstring& text) = 0;  // Text and Colour rows
  virtual void SetNumber(const SettingRow& row, int value) = 0;               // held within the row's range
  virtual void SetTicked(const SettingRow& row, bool ticked) = 0;
  virtual std::wstring Text(const SettingRow& row) const = 0;  // also a Number row's text
  virtual int Number(const SettingRow& row) const = 0;  // a text that is not a number reads as the minimum
  virtual bool Ticked(const SettingRow& row) const = 0;
};

// Values of rows, as (row, value).
using RowValues = std::vector<std::pair<const SettingRow*, std::wstring>>;

// The thirteen values Apply writes, in write order.
RowValues ValuesToWrite(const SettingsView& view);

// What each row's control shows, in write order: a spin edit's text as it stands, so that a number
// typed beyond the range counts as a change although it is written held within it.
RowValues ShownValues(const SettingsView& view);

// Reads rows 1 to 13 in order and puts each on the view at once; returns what the view then shows,
// as ShownValues would read it back. A Number row whose text is not a whole number throws the
// conversion error there: the rows before it show the new values, the rest keep theirs.
RowValues LoadRows(const SettingsFile& file, SettingsView& view);

// Writes, one key after another in write order, the value of each row whose ShownValues differ
// from `loaded` (ShownValues as the load left the view); returns what it wrote. A row the user did
// not change keeps what the file holds, even where the view could not show it as it stands.
RowValues WriteChangedRows(const SettingsView& view, const RowValues& loaded, SettingsFile& file);

// The settings file of the selection `name`: under installDir "Profiles/<name>/Opera6.ini" (for
// "Opera", exactly so, mainIniPath instead), else "Profiles/<name>/Opera.ini", which is the answer
// also when neither exists.
std::wstring SettingsFileOf(const std::wstring& installDir, const std::wstring& mainIniPath, const std::wstring& name,
                            const std::function<bool(const std::wstring&)>& fileExists);

// 0x00BBGGRR from the low eight bits of the three whole numbers; throws the conversion error for
// the first text that is not one, in the order red, green, blue.
unsigned SwatchColour(const std::wstring& red, const std::wstring& green, const std::wstring& blue);
// "red : green : blue", the texts as they stand.
std::wstring ColourCaption(const std::wstring& red, const std::wstring& green, const std::wstring& blue);

struct ColourTexts {
  std::wstring red, green, blue;
};
// The decimal bytes of 0x00BBGGRR.
ColourTexts TextsOf(unsigned colour);

inline constexpr unsigned kBlue = 0x00FF0000;   // the colour dialog's preset
inline constexpr unsigned kWhite = 0x00FFFFFF;  // the swatch without a settings file

}  // namespace kestrune::settings
