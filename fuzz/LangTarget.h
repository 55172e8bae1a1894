#pragma once
// One fuzz input for the language load: a language file and a Profiles.ini, loaded into the UI
// text table. Shared by the libFuzzer program and the replay test, which runs the seed corpus.
//
// Input: a flag byte (odd: Profiles.ini exists), the bytes of Profiles.ini up to the first 0x01,
// then the language file (all of the rest when there is no 0x01). The English texts are judged by
// the translators' template, lang/Vazozur-template.ini, read by a reader of the platform's rules
// of its own (ReferenceIni.h). The checks: every list has its fixed size, every caption and hint
// of the table has its entry and nothing else has one; each text is its key's value when the key
// is there and the template's English text when not (a caption that keeps its English text when
// empty never is empty); the font has a face and a size of at least 1, taken from Profiles.ini
// over the language file over the template's; the character set is the language file's over
// Profiles.ini's over the template's, each a whole number taken modulo 256.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Corpus.h"
#include "IniTarget.h"
#include "ReferenceIni.h"
#include "ini/IniDocument.h"
#include "lang/UiTexts.h"
#include "platform/Error.h"

namespace kestrune::fuzz {

namespace detail {

// A file's text read as the INI accessor reads the file.
class DocumentTexts final : public lang::TextSource {
 public:
  explicit DocumentTexts(const std::string& bytes) : doc_(bytes, ini::Latin1Charset()) {}
  std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                          std::wstring_view def) const override {
    return doc_.Get(section, key, def);
  }
  const ini::Document& doc() const { return doc_; }

 private:
  ini::Document doc_;
};

// The size a file gives, or `current` when its text is no whole number above 0.
inline int SizeFrom(const ini::Document& doc, int current) {
  const auto text = doc.Find(L"Control", L"Size");
  if (!text) return current;
  try {
    const int size = StrToInt(*text);
    return size > 0 ? size : current;
  } catch (const Error&) {
    return current;
  }
}

inline const std::wstring* TextOf(const lang::UiTexts& t, const lang::UiTextEntry& e) {
  using lang::TextUse;
  const std::wstring_view target = e.target;
  auto from = [](const std::map<std::wstring, std::wstring>& m, std::wstring_view k) -> const std::wstring* {
    auto it = m.find(std::wstring(k));
    return it == m.end() ? nullptr : &it->second;
  };
  switch (e.use) {
    case TextUse::Caption:
    case TextUse::CaptionUnlessEmpty:
      return from(t.captions, target);
    case TextUse::Hint:
      return from(t.hints, target);
    case TextUse::Field: {
      const std::pair<const wchar_t*, const std::wstring*> fields[] = {
          {L"cancelCaption", &t.cancelCaption},   {L"updateCaption", &t.updateCaption},
          {L"newButtonTitle", &t.newButtonTitle}, {L"updateTitle", &t.updateTitle},
          {L"aboutTitle", &t.aboutTitle},         {L"rejectHint", &t.rejectHint},
          {L"acceptHint", &t.acceptHint},         {L"addToFullCaption", &t.addToFullCaption},
          {L"addToSimpleCaption", &t.addToSimpleCaption}, {L"homePageCaption", &t.homePageCaption},
          {L"renameTitle", &t.renameTitle},       {L"newNameCaption", &t.newNameCaption},
          {L"usageSizeLabel", &t.usageSizeLabel}, {L"usageLastUsedLabel", &t.usageLastUsedLabel},
          {L"backupTitle", &t.backupTitle},       {L"restoreTitle", &t.restoreTitle}};
      for (const auto& f : fields)
        if (target == f.first) return f.second;
      return nullptr;
    }
    case TextUse::ListEntry: {
      const std::vector<std::wstring>* list = target == L"messages"      ? &t.messages
                                              : target == L"buttonNames" ? &t.buttonNames
                                              : target == L"aboutLines"  ? &t.aboutLines
                                              : target == L"updateLines" ? &t.updateLines
                                                                         : nullptr;
      if (!list || e.index < 0 || static_cast<size_t>(e.index) >= list->size()) return nullptr;
      return &(*list)[static_cast<size_t>(e.index)];
    }
    case TextUse::Font:
      break;
  }
  return nullptr;
}

// The template the translators start from: every key with its English text.
inline const ref::Reader& Template() {
  static const ref::Reader reader(SourceFile("lang/Vazozur-template.ini"));
  return reader;
}

// The template's English text of each entry of the table, in table order, looked up once.
inline const std::vector<std::optional<std::wstring>>& TemplateTexts() {
  static const std::vector<std::optional<std::wstring>> texts = [] {
    std::vector<std::optional<std::wstring>> out;
    for (const lang::UiTextEntry& e : lang::UiTextTable()) out.push_back(Template().Find(e.section, e.key));
    return out;
  }();
  return texts;
}

// The character set a file gives: its whole number modulo 256, or `current`.
inline int CharsetFrom(const ini::Document& doc, int current) {
  const auto text = doc.Find(L"Control", L"Charset");
  if (!text) return current;
  try {
    return static_cast<int>(static_cast<unsigned>(StrToInt(*text)) % 256u);
  } catch (const Error&) {
    return current;
  }
}

}  // namespace detail

// Returns an empty text when every check holds, else what failed.
inline std::string CheckLangInput(const unsigned char* data, size_t size) {
  using namespace detail;
  using lang::TextUse;
  if (size == 0) return {};
  const bool hasProfiles = data[0] & 1;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = rest.find('\x01');
  const std::string profilesBytes = cut == std::string::npos ? std::string() : rest.substr(0, cut);
  const std::string languageBytes = cut == std::string::npos ? rest : rest.substr(cut + 1);

  const DocumentTexts language(languageBytes), profiles(profilesBytes);
  const lang::UiTexts t = lang::LoadUiTexts(language, hasProfiles ? &profiles : nullptr);

  if (t.messages.size() != lang::kMessageCount || t.buttonNames.size() != lang::kButtonNameCount ||
      t.aboutLines.size() != lang::kAboutLineCount || t.updateLines.size() != lang::kUpdateLineCount)
    return "a list does not have its size";

  const ref::Reader& english = Template();
  if (english.sections().empty()) return "the template cannot be read";
  std::set<std::wstring> captions, hints;
  for (size_t i = 0; i < lang::UiTextTable().size(); ++i) {
    const lang::UiTextEntry& e = lang::UiTextTable()[i];
    if (e.use == TextUse::Font) continue;
    const auto& templateText = TemplateTexts()[i];
    if (!templateText) return "a key of the table is not in the template";
    const std::wstring* text = TextOf(t, e);
    if (!text) return "an entry of the table has no text";
    if (e.use == TextUse::Hint) hints.insert(e.target);
    if (e.use == TextUse::Caption || e.use == TextUse::CaptionUnlessEmpty) captions.insert(e.target);
    const auto value = language.doc().Find(e.section, e.key);
    if (e.use == TextUse::CaptionUnlessEmpty) {
      if (*text != (value && !value->empty() ? *value : *templateText)) return "a caption that is kept when empty is wrong";
    } else if (*text != (value ? *value : *templateText)) {
      return "a text is neither its key's value nor the template's English text";
    }
  }
  for (const auto& [name, text] : t.captions)
    if (!captions.count(name)) return "a caption outside the table";
  for (const auto& [name, text] : t.hints)
    if (!hints.count(name)) return "a hint outside the table";
  if (t.captions.size() != captions.size() || t.hints.size() != hints.size()) return "a caption or hint is missing";
  if (t.aboutLines.front() != L"****************" || t.aboutLines.back() != L"****************")
    return "the frame of the about lines is gone";

  if (t.fontSize < 1) return "a font size below 1";
  if (t.fontName.empty()) return "an empty font face";
  int templateSize = 0, templateCharset = 0;
  try {
    templateSize = StrToInt(english.Get(L"Control", L"Size", L""));
    templateCharset = StrToInt(english.Get(L"Control", L"Charset", L""));
  } catch (const Error&) {
    return "the template's font has no whole numbers";
  }
  const std::wstring templateFace = english.Get(L"Control", L"Font", L"");
  int fontSize = SizeFrom(language.doc(), templateSize);
  if (hasProfiles) fontSize = SizeFrom(profiles.doc(), fontSize);
  if (t.fontSize != fontSize) return "the font size is not the one the files give";
  int charset = templateCharset;
  if (hasProfiles) charset = CharsetFrom(profiles.doc(), charset);
  charset = CharsetFrom(language.doc(), charset);
  if (t.fontCharset != charset) return "the character set is not the one the files give";
  // Each file's face is read with the face so far as the default, which the accessor hands back
  // as it hands back any default (trailing blanks and one pair of quotes taken off).
  std::wstring want = language.doc().Get(L"Control", L"Font", templateFace);
  if (hasProfiles) want = profiles.doc().Get(L"Control", L"Font", want);
  if (t.fontName != (want.empty() ? templateFace : want)) return "the font face is not the one the files give";
  return {};
}

}  // namespace kestrune::fuzz
