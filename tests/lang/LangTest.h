/*
 * Turns table entries, loaded texts and repository paths into plain values that tests can compare
 * or print. ValueOf picks the part of a UiTexts that one table entry names, so a test can loop
 * over the whole table and check each result against an expected text. SameTexts compares two
 * loads with each other, Narrow makes wide text printable in failure messages, and RepoFile gives
 * a path to open. The helpers share no state and can be called in any order.
 */
#pragma once
// Helpers shared by the language tests: the value a loaded table holds for one entry, and the
// repository's own files under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "lang/UiTexts.h"

namespace kestrune::langtest {

using lang::TextUse;
using lang::UiTextEntry;
using lang::UiTexts;

// What `texts` holds where the entry feeds (the font entries as decimal text).
inline std::wstring ValueOf(const UiTexts& t, const UiTextEntry& e) {
  // As a std::wstring, the target is compared by its characters with == below, not by pointer.
  const std::wstring target = e.target;
  switch (e.use) {
    case TextUse::Font:
      if (target == L"fontName") return t.fontName;
      if (target == L"fontSize") return std::to_wstring(t.fontSize);
      return std::to_wstring(t.fontCharset);
    case TextUse::Caption:
    case TextUse::CaptionUnlessEmpty:
      // A missing name makes at() throw, so the running test fails instead of comparing an empty
      // text.
      return t.captions.at(target);
    case TextUse::Hint:
      return t.hints.at(target);
    case TextUse::Field: {
      // The pairs point into t, so only the string that matches is copied.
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
        if (target == f.first) return *f.second;
      // ADD_FAILURE records the failure without returning, so it can stand in a function that
      // returns a value; the caller then gets an empty text.
      ADD_FAILURE() << "no field for an entry";
      return {};
    }
    case TextUse::ListEntry: {
      const std::vector<std::wstring>* list = target == L"messages"      ? &t.messages
                                              : target == L"buttonNames" ? &t.buttonNames
                                              : target == L"aboutLines"  ? &t.aboutLines
                                                                         : &t.updateLines;
      // An index of -1 becomes a huge size_t here, so at() throws for it as it does past the end.
      return list->at(static_cast<size_t>(e.index));
    }
  }
  return {};
}

inline bool SameTexts(const UiTexts& a, const UiTexts& b) {
  return a.fontName == b.fontName && a.fontSize == b.fontSize && a.fontCharset == b.fontCharset &&
         a.captions == b.captions && a.hints == b.hints && a.cancelCaption == b.cancelCaption &&
         a.updateCaption == b.updateCaption && a.newButtonTitle == b.newButtonTitle &&
         a.updateTitle == b.updateTitle && a.aboutTitle == b.aboutTitle && a.rejectHint == b.rejectHint &&
         a.acceptHint == b.acceptHint && a.addToFullCaption == b.addToFullCaption &&
         a.addToSimpleCaption == b.addToSimpleCaption && a.homePageCaption == b.homePageCaption &&
         a.renameTitle == b.renameTitle && a.newNameCaption == b.newNameCaption &&
         a.messages == b.messages && a.buttonNames == b.buttonNames && a.aboutLines == b.aboutLines &&
         a.updateLines == b.updateLines;
}

inline std::string Narrow(const std::wstring& w) {
  std::string s;
  // Anything beyond ASCII becomes '?', so "Löschen" gives "L?schen" and different texts can look
  // equal.
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

// A file of the repository (path relative to its top) as a Windows path. The tests run under Wine,
// which maps the Unix tree through wine_get_dos_file_name; on Windows the path is taken as it is.
inline std::wstring RepoFile(const char* relative) {
  std::string unix = std::string(KESTRUNE_FIXTURES) + "/../../" + relative;
  using Convert = WCHAR* (*)(LPCSTR);
  // Where kernel32 has no such export, the pointer is null and the plain conversion below is used.
  if (auto convert = reinterpret_cast<Convert>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")))) {
    if (WCHAR* dos = convert(unix.c_str())) {
      std::wstring path = dos;
      // Wine allocates the result on the process heap and leaves freeing it to the caller, hence
      // the copy first.
      HeapFree(GetProcessHeap(), 0, dos);
      return path;
    }
  }
  // Widens byte by byte, which suits ASCII paths; "a/../../lang" becomes "a\..\..\lang", its dots
  // left for Windows to resolve.
  std::wstring path(unix.begin(), unix.end());
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

}  // namespace kestrune::langtest
