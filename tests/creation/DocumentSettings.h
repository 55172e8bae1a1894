/*
 * Lets the table tests run without a file on disk. Each edit produces a whole new text in a local
 * string and the document is parsed again from it, so reads, key lists and bytes() follow the last
 * accepted edit.
 */
#pragma once
// A settings file held in memory, edited by the same text model the INI accessor uses.
#include <string>
#include <vector>

#include "creation/SettingsTables.h"
#include "ini/IniDocument.h"

namespace kestrune::testing {

class DocumentSettings final : public creation::SettingsFile {
 public:
  explicit DocumentSettings(std::string bytes = {}) : doc_(std::move(bytes), ini::Latin1Charset()) {}
  const std::string& bytes() const { return doc_.bytes(); }

  std::wstring Read(const std::wstring& s, const std::wstring& k, const std::wstring& def) const override {
    return doc_.Get(s, k, def);
  }
  std::vector<std::wstring> Keys(const std::wstring& s) const override { return doc_.Keys(s); }
  void Write(const std::wstring& s, const std::wstring& k, const std::wstring& v) override {
    std::string out;
    // A refused edit throws before doc_ is replaced, so a test cannot go on as if the value had
    // been written.
    if (doc_.SetValue(s, k, v, out) != ini::EditError::None) throw std::runtime_error("refused write");
    doc_ = ini::Document(out, ini::Latin1Charset());
  }
  void EraseSection(const std::wstring& s) override {
    std::string out;
    if (doc_.RemoveSection(s, out)) doc_ = ini::Document(out, ini::Latin1Charset());
  }
  // When there is no key to remove, doc_ keeps its bytes unchanged.
  void DeleteKey(const std::wstring& s, const std::wstring& k) override {
    std::string out;
    if (doc_.RemoveKey(s, k, out)) doc_ = ini::Document(out, ini::Latin1Charset());
  }

 private:
  ini::Document doc_;
};

}  // namespace kestrune::testing
