// The button catalogue: names by command code and codes by name, with the built-in names and with
// translations that repeat a name or translate "Special".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbar/ButtonCatalogue.h"

namespace kestrune::toolbar {
namespace {

using Names = std::vector<std::wstring>;

const Names kBuiltIn = {L"New",      L"Open",     L"Save",        L"Print",    L"Copy",     L"Find",
                        L"Toggle Hotlist", L"Full Screen", L"Back", L"Reload/Stop", L"Forward", L"Home",
                        L"GoTo",     L"Active Bookmark Folder", L"Tile", L"Cascade", L"Special", L"Special2",
                        L"Special3", L"Special4", L"Special5",    L"Special6", L"Special7", L"Special8"};

Names With(size_t index, const std::wstring& name) {
  Names names = kBuiltIn;
  names[index] = name;
  return names;
}

TEST(ButtonCatalogue, EveryCodeOnceAndBackThroughItsName) {
  for (size_t i = 0; i < kCatalogueSize; ++i) {
    SCOPED_TRACE(i);
    const int code = CatalogueCode(i);
    EXPECT_EQ(GetButtonName(code, kBuiltIn), kBuiltIn[i]);
    EXPECT_EQ(GetButtonCode(kBuiltIn[i], kBuiltIn), code);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(CatalogueCode(j), code);
  }
}

TEST(ButtonCatalogue, NamesAndCodes) {
  struct Case {
    const char* what;
    Names names;
    int code;                  // GetButtonName of it gives `name`
    std::wstring name;
    int codeOfName;            // GetButtonCode of `name`
  };
  const Case cases[] = {
      {"a code between two of the table", kBuiltIn, 10003, L"Special", 13000},
      {"the code after the last Special", kBuiltIn, 13008, L"Special", 13000},
      {"code 0", kBuiltIn, 0, L"Special", 13000},
      {"a table code above the Specials", kBuiltIn, 13011, L"Full Screen", 13011},
      {"Find", kBuiltIn, 10227, L"Find", 10227},
      {"a translated name", With(5, L"Suchen"), 10227, L"Suchen", 10227},
      // Two equal names: the first row's code comes back.
      {"a repeated name", With(1, L"New"), 10001, L"New", 10000},
      // A translated "Special": unknown codes still show the built-in text, which no row holds.
      {"Special translated, unknown code", With(16, L"Spezial"), 10003, L"Special", 13000},
      {"Special translated, its own code", With(16, L"Spezial"), 13000, L"Spezial", 13000},
      // Another row named "Special": unknown codes come back as that row's code.
      {"Special as another row's name", With(0, L"Special"), 10003, L"Special", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GetButtonName(c.code, c.names), c.name);
    EXPECT_EQ(GetButtonCode(c.name, c.names), c.codeOfName);
  }
}

TEST(ButtonCatalogue, NamesMatchExactly) {
  for (const wchar_t* name : {L"find", L"FIND", L"Find ", L" Find", L"", L"Reload", L"Special9"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    EXPECT_EQ(GetButtonCode(name, kBuiltIn), 13000);
  }
}

}  // namespace
}  // namespace kestrune::toolbar
