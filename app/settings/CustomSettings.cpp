/*
 * Carries thirteen browser settings between a settings file and a view, driven by one table that
 * gives each row its section, key, default and kind. LoadRows fills the view and returns the
 * values as loaded; the caller keeps these and hands them to WriteChangedRows, which writes the
 * rows whose shown value has since changed. Rows are identified by their address in the table, and
 * the value lists share the order of WriteOrder. The remaining functions choose a profile's
 * settings file and convert a colour between three texts and one packed number.
 */
#include "settings/CustomSettings.h"

#include <algorithm>

#include "platform/Error.h"
#include "registry/ProfilePlace.h"

namespace kestrune::settings {

namespace {

SettingRow TextRow(int row, const wchar_t* target, const wchar_t* section, const wchar_t* key, const wchar_t* def) {
  return {row, target, section, key, def, Shown::Text};
}

SettingRow NumberRow(int row, const wchar_t* target, const wchar_t* section, const wchar_t* key, const wchar_t* def,
                     int max) {
  return {row, target, section, key, def, Shown::Number, 0, max};
}

// The two zeros fill the number range, which a tick does not use; the last two texts are what the
// file gets for each state of the box.
SettingRow TickRow(int row, const wchar_t* target, const wchar_t* key, const wchar_t* def, const wchar_t* ticked,
                   const wchar_t* unticked) {
  return {row, target, L"User Prefs", key, def, Shown::Tick, 0, 0, ticked, unticked};
}

SettingRow ColourRow(int row, const wchar_t* target, const wchar_t* key, const wchar_t* def) {
  return {row, target, L"Winbar Attention", key, def, Shown::Colour};
}

}  // namespace

// Row numbers count from 1 and must match the position in the array, because LoadRows stores row n
// at index n - 1. The table is static, so pointers to its rows stay valid and can serve as their
// identity.
const std::array<SettingRow, 13>& SettingsTable() {
  static const std::array<SettingRow, 13> table = {
      TextRow(1, L"EditTitle", L"User Prefs", L"Title", L"Opera 5"),
      TextRow(2, L"DEMail", L"Mail", L"Mail Root Directory", L""),
      TextRow(3, L"DECache", L"User Prefs", L"Cache Directory4", L""),
      TextRow(4, L"FileNameEDitSplash", L"User Prefs", L"Splash Image", L""),
      NumberRow(5, L"SpnLog", L"TransferWindow", L"LogEntryDaysToLive", L"14", 365),
      NumberRow(6, L"spnWinMax", L"User Prefs", L"Window Menu Max Item Count", L"9", 50),
      // The "Dont Show Splash Screen" box: ticked stores "0".
      TickRow(7, L"ChkSplash", L"Show Splash Screen", L"1", L"0", L"1"),
      // An unticked box always writes the browser's usual position, whatever the file held.
      TickRow(8, L"ChkSplTxt", L"Splash Text Position", L"20,80", L"2000,2000", L"180,200"),
      TickRow(9, L"ChkWinBar", L"WindowBar Style", L"0", L"1", L"0"),
      // The "Show Taskbar in Full Screen Mode" box: ticked stores "0".
      TickRow(10, L"ChkFSTB", L"FullScreenCoverTaskbar", L"1", L"0", L"1"),
      ColourRow(11, L"attnRed", L"Red", L"0"),
      ColourRow(12, L"attnGreen", L"Green", L"0"),
      ColourRow(13, L"attnBlue", L"Blue", L"255"),
  };
  return table;
}

const std::array<const SettingRow*, 13>& WriteOrder() {
  static const std::array<const SettingRow*, 13> order = [] {
    const auto& t = SettingsTable();
    // Table order except that rows 10, 9 and 8 come in reverse: after row 7 follow 10, 9, 8 and
    // then 11. The indexes are one less than the row numbers.
    return std::array<const SettingRow*, 13>{&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6],
                                             &t[9], &t[8], &t[7], &t[10], &t[11], &t[12]};
  }();
  return order;
}

RowValues LoadRows(const SettingsFile& file, SettingsView& view) {
  std::array<std::wstring, 13> shown;  // by row, read back from the view without asking it
  for (const SettingRow& row : SettingsTable()) {
    std::wstring value = file.Read(row.section, row.key);
    // A key that is there but blank loads as the default too.
    if (value.empty()) value = row.def;
    std::wstring& now = shown[static_cast<size_t>(row.row - 1)];
    switch (row.shown) {
      case Shown::Text:
      case Shown::Colour:
        view.SetText(row, value);
        now = value;
        break;
      case Shown::Number: {
        const int number = StrToInt(value);
        view.SetNumber(row, number);
        // The view gets the number as read, but the recorded one is held to the row's range: 400
        // days for the log is recorded as 365, and -3 as 0.
        now = std::to_wstring(number < row.min ? row.min : number > row.max ? row.max : number);
        break;
      }
      case Shown::Tick:
        view.SetTicked(row, value == row.tickedValue);
        // Any text but the ticked one counts as unticked and is recorded as the unticked text. A
        // splash position of "20,80" is recorded as "180,200", so saving with the box untouched
        // finds no change and leaves "20,80" in the file.
        now = value == row.tickedValue ? row.tickedValue : row.untickedValue;
        break;
    }
  }
  RowValues values;
  for (const SettingRow* row : WriteOrder()) values.emplace_back(row, shown[static_cast<size_t>(row->row - 1)]);
  return values;
}

RowValues ValuesToWrite(const SettingsView& view) {
  RowValues values;
  for (const SettingRow* row : WriteOrder()) {
    std::wstring value;
    switch (row->shown) {
      case Shown::Text:
      case Shown::Colour:
        value = view.Text(*row);
        break;
      case Shown::Number:
        value = std::to_wstring(view.Number(*row));
        break;
      case Shown::Tick:
        value = view.Ticked(*row) ? row->tickedValue : row->untickedValue;
        break;
    }
    values.emplace_back(row, std::move(value));
  }
  return values;
}

// What the change check compares: as ValuesToWrite, but a number row gives the text in its field.
// "014" typed over a loaded 14 therefore counts as a change.
RowValues ShownValues(const SettingsView& view) {
  RowValues values = ValuesToWrite(view);
  for (auto& [row, value] : values)
    if (row->shown == Shown::Number) value = view.Text(*row);
  return values;
}

// Returns the rows it wrote, with their values. A row missing from `loaded` is written, so an
// empty `loaded` writes all thirteen.
RowValues WriteChangedRows(const SettingsView& view, const RowValues& loaded, SettingsFile& file) {
  const RowValues shown = ShownValues(view);
  RowValues written;
  size_t i = 0;
  for (auto& [row, value] : ValuesToWrite(view)) {
    // Both lists are built in WriteOrder, so one index keeps them in step; skipping a row must not
    // skip this increment.
    const std::wstring& now = shown[i++].second;
    const auto was = std::find_if(loaded.begin(), loaded.end(), [row = row](const auto& l) { return l.first == row; });
    if (was != loaded.end() && was->second == now) continue;
    file.Write(row->section, row->key, value);
    written.emplace_back(row, std::move(value));
  }
  return written;
}

// "Opera" stands for the main settings file, or the earlier one when that is absent; other names
// are looked up in their own place. The existence test is a parameter so that a caller can force
// either outcome, as BrowserRunsWith does.
std::wstring SettingsFileOf(const std::wstring& installDir, const std::wstring& mainIniPath, const std::wstring& name,
                            const std::function<bool(const std::wstring&)>& fileExists) {
  const registry::Place place = registry::AsTheTabsSeeIt(installDir, name);
  if (name != L"Opera") return registry::SettingsFileOrEarlier(place, fileExists);
  return fileExists(mainIniPath) ? mainIniPath : registry::EarlierSettingsFile(place);
}

// Red goes in the lowest byte, as in a Windows COLORREF: "0", "0", "255" give 0xFF0000. Each part
// keeps its low eight bits instead of being clamped, so "300" becomes 44 and "-1" becomes 255.
unsigned SwatchColour(const std::wstring& red, const std::wstring& green, const std::wstring& blue) {
  auto low8 = [](const std::wstring& text) { return static_cast<unsigned>(StrToInt(text)) & 0xFFu; };
  const unsigned r = low8(red);
  const unsigned g = low8(green);
  const unsigned b = low8(blue);
  return r | (g << 8) | (b << 16);
}

std::wstring ColourCaption(const std::wstring& red, const std::wstring& green, const std::wstring& blue) {
  return red + L" : " + green + L" : " + blue;
}

// The reverse of SwatchColour: 0xFF0000 gives "0", "0", "255". Bits above the low 24 are dropped.
ColourTexts TextsOf(unsigned colour) {
  return {std::to_wstring(colour & 0xFFu), std::to_wstring((colour >> 8) & 0xFFu),
          std::to_wstring((colour >> 16) & 0xFFu)};
}

}  // namespace kestrune::settings
