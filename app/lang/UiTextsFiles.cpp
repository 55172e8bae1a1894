// The load of the UI texts over the files themselves.
#include "ini/IniFile.h"
#include "lang/UiTexts.h"
#include "platform/Files.h"

namespace kestrune::lang {

namespace {

// Keeps a reference to the IniFile, so the file must outlive this adapter. The views are turned
// into strings for each call.
class FileTexts final : public TextSource {
 public:
  explicit FileTexts(const IniFile& ini) : ini_(ini) {}
  std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                          std::wstring_view def) const override {
    return ini_.ReadString(std::wstring(section), std::wstring(key), std::wstring(def));
  }

 private:
  const IniFile& ini_;
};

}  // namespace

UiTexts LoadUiTexts(const IniFile& language, const IniFile& profiles) {
  const FileTexts lang(language), prof(profiles);
  // Without a profiles file the loader gets a null second source; both adapters live only for this
  // call.
  return LoadUiTexts(lang, files::Exists(profiles.FileName()) ? &prof : nullptr);
}

}  // namespace kestrune::lang
