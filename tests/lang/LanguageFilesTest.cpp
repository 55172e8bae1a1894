// The translator's template and the German translation in lang/ against the UI text table.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>

#include "LangTest.h"
#include "TestFiles.h"
#include "ini/IniFile.h"
#include "lang/UiTexts.h"

using kestrune::IniFile;
using namespace kestrune::lang;
using namespace kestrune::langtest;
using namespace kestrune::testfiles;

namespace {

struct KeyInfo {
  std::wstring english;
  std::wstring comment;  // what the comment line above the key names
};

// "Section/key" -> its default and the targets its comment must name, from the table.
std::map<std::wstring, KeyInfo> TableKeys() {
  std::map<std::wstring, KeyInfo> keys;
  for (const auto& e : UiTextTable()) {
    KeyInfo& k = keys[std::wstring(e.section) + L"/" + e.key];
    k.english = e.english;
    k.comment += (k.comment.empty() ? L"; " : L", ") + TargetName(e);
  }
  return keys;
}

std::wstring Decode1252(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
  return text;
}

// The file's lines (CR LF ends checked), decoded as Windows-1252.
std::vector<std::wstring> LinesOf(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
  EXPECT_TRUE(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) << "last line not ended";
  const std::wstring text = Decode1252(bytes);
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The keys of the file as "Section/key", each checked to be unique and to sit right under a comment
// line that names the key's targets.
std::set<std::wstring> KeysOf(const std::string& bytes, const std::map<std::wstring, KeyInfo>& table) {
  std::set<std::wstring> keys;
  std::wstring section;
  const std::vector<std::wstring> lines = LinesOf(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    if (line.empty() || line[0] == L';') continue;
    if (line[0] == L'[') {
      section = line.substr(1, line.find(L']') - 1);
      continue;
    }
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) {
      ADD_FAILURE() << "not a key line: " << Narrow(line);
      continue;
    }
    const std::wstring id = section + L"/" + line.substr(0, eq);
    EXPECT_TRUE(keys.insert(id).second) << Narrow(id) << " twice";
    auto it = table.find(id);
    if (it == table.end()) continue;  // reported by the callers
    const std::wstring comment = i > 0 ? lines[i - 1] : L"";
    EXPECT_EQ(comment.rfind(it->second.comment, 0), 0u)
        << Narrow(id) << ": comment " << Narrow(comment) << " should start " << Narrow(it->second.comment);
  }
  return keys;
}

std::set<std::wstring> Names(const std::map<std::wstring, KeyInfo>& table) {
  std::set<std::wstring> names;
  for (const auto& [id, info] : table) names.insert(id);
  return names;
}

std::wstring SectionOf(const std::wstring& id) { return id.substr(0, id.find(L'/')); }
std::wstring KeyOf(const std::wstring& id) { return id.substr(id.find(L'/') + 1); }

// Loads with no Profiles.ini.
UiTexts LoadFrom(const std::wstring& languageFile) {
  return LoadUiTexts(IniFile(languageFile), IniFile(languageFile + L".no-such-profiles.ini"));
}

TEST(LanguageFiles, TemplateHoldsEveryKeyWithItsDefaultAndNothingElse) {
  const std::wstring path = RepoFile("lang/Vazozur-template.ini");
  const std::string bytes = ReadBytes(path);
  ASSERT_NE(bytes, "<missing>") << Narrow(path);
  for (unsigned char c : bytes) ASSERT_LT(c, 0x80) << "the template is plain ASCII";

  const auto table = TableKeys();
  const std::set<std::wstring> keys = KeysOf(bytes, table);
  EXPECT_EQ(keys, Names(table));

  // Through the accessor, as the program reads it: every key present with its default.
  const IniFile ini(path);
  for (const auto& [id, info] : table)
    EXPECT_EQ(ini.ReadString(SectionOf(id), KeyOf(id), L"<absent>"), info.english) << Narrow(id);
  std::set<std::wstring> sections;
  for (const auto& [id, info] : table) sections.insert(SectionOf(id));
  for (const std::wstring& section : sections)
    for (const std::wstring& key : ini.ReadSection(section))
      EXPECT_EQ(table.count(section + L"/" + key), 1u) << Narrow(section + L"/" + key) << " is not in the table";

  // The template as a language file shows exactly the built-in texts.
  EXPECT_TRUE(SameTexts(LoadFrom(path), LoadFrom(path + L".absent")));
}

TEST(LanguageFiles, GermanTranslatesEveryText) {
  const std::wstring path = RepoFile("lang/Vazozur-de.ini");
  const std::string bytes = ReadBytes(path);
  ASSERT_NE(bytes, "<missing>") << Narrow(path);
  // Windows-1252, not UTF-8: "Ã" and "Â" are what UTF-8 umlauts look like in it.
  const std::wstring text = Decode1252(bytes);
  ASSERT_FALSE(text.empty()) << "bytes undefined in Windows-1252";
  EXPECT_EQ(text.find_first_of(L"\u00c3\u00c2"), std::wstring::npos);
  EXPECT_NE(text.find(L"&L\u00f6schen"), std::wstring::npos);

  const auto table = TableKeys();
  EXPECT_EQ(KeysOf(bytes, table), Names(table));

  // Texts that are the same in German ("Cache" is the German word too), or empty in both.
  const std::set<std::wstring> same = {L"Buttons/0005", L"Forms/0019", L"Strings/0079", L"Strings/0202", L"Strings/0203",
                                       L"Strings/0204", L"Strings/0205", L"Messages/0187", L"Messages/0195",
                                       L"Messages/0240", L"Messages/0243", L"Messages/0342",
                                       L"Messages/0375"};
  const UiTexts german = LoadFrom(path);
  const UiTexts english = LoadFrom(path + L".absent");
  for (const auto& e : UiTextTable()) {
    if (e.use == TextUse::Font) continue;
    const std::wstring id = std::wstring(e.section) + L"/" + e.key;
    if (same.count(id)) {
      EXPECT_EQ(ValueOf(german, e), ValueOf(english, e)) << Narrow(id) << " left the allowed list";
    } else {
      EXPECT_NE(ValueOf(german, e), ValueOf(english, e)) << Narrow(id) << " (" << Narrow(TargetName(e)) << ") is untranslated";
      EXPECT_FALSE(ValueOf(german, e).empty()) << Narrow(id);
    }
  }
  // The button names convert back to command codes by name, so they must stay distinct.
  EXPECT_EQ(std::set<std::wstring>(german.buttonNames.begin(), german.buttonNames.end()).size(), german.buttonNames.size());
  EXPECT_EQ(german.fontCharset, 0);

  if (GetACP() == 1252) {
    EXPECT_EQ(german.captions.at(L"btnDelete"), L"&L\u00f6schen");
    EXPECT_EQ(JoinMessage(german.messages, Msg::CreatedLead, L"Work", Msg::CreatedTail),
              L"Das neue Profil \"Work\" wurde erfolgreich angelegt.");
  }
}

}  // namespace
