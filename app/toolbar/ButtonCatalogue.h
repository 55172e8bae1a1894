#pragma once
// The browser's toolbar commands by five-digit command code, and their names, which are the
// entries of the button-name list of the UI text table and so follow the language file.

#include <string>
#include <vector>

namespace kestrune::toolbar {

// Number of commands the catalogue knows; `buttonNames` holds one name per command, in table order.
inline constexpr size_t kCatalogueSize = 24;

// The code shown as "Special", and given back for a name that matches no entry.
inline constexpr int kSpecialCode = 13000;

// The command code of row `index` of the catalogue (0 to 23).
int CatalogueCode(size_t index);

// The name of `code`: the entry of `buttonNames` of its row, or the built-in "Special" (never
// translated) for a code outside the catalogue.
std::wstring GetButtonName(int code, const std::vector<std::wstring>& buttonNames);

// The code of the first entry of `buttonNames` equal to `name` (exact, letter case counts), or
// 13000 when none is.
int GetButtonCode(const std::wstring& name, const std::vector<std::wstring>& buttonNames);

}  // namespace kestrune::toolbar
