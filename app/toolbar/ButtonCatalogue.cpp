#include "toolbar/ButtonCatalogue.h"

namespace kestrune::toolbar {

namespace {

// In the order of the button-name list (Button Names/0300 to 0323), not in code order.
constexpr int kCodes[kCatalogueSize] = {
    10000,  // New
    10001,  // Open
    10002,  // Save
    10004,  // Print
    10009,  // Copy
    10227,  // Find
    13010,  // Toggle Hotlist
    13011,  // Full Screen
    10032,  // Back
    10056,  // Reload/Stop
    10031,  // Forward
    10072,  // Home
    10059,  // GoTo
    10052,  // Active Bookmark Folder
    10019,  // Tile
    10018,  // Cascade
    13000,  // Special
    13001,  // Special2
    13002,  // Special3
    13003,  // Special4
    13004,  // Special5
    13005,  // Special6
    13006,  // Special7
    13007,  // Special8
};

}  // namespace

int CatalogueCode(size_t index) { return index < kCatalogueSize ? kCodes[index] : kSpecialCode; }

std::wstring GetButtonName(int code, const std::vector<std::wstring>& buttonNames) {
  for (size_t i = 0; i < kCatalogueSize; ++i)
    if (kCodes[i] == code && i < buttonNames.size()) return buttonNames[i];
  return L"Special";
}

int GetButtonCode(const std::wstring& name, const std::vector<std::wstring>& buttonNames) {
  for (size_t i = 0; i < kCatalogueSize && i < buttonNames.size(); ++i)
    if (buttonNames[i] == name) return kCodes[i];
  return kSpecialCode;
}

}  // namespace kestrune::toolbar
