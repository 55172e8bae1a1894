#pragma once
// The program's two ways of setting letter case aside. Names inside INI files and names on the
// disk follow different rules, so every comparison says which kind of name it compares.
// Plain code: the code page's upper case comes in through the charset.

#include <string>

#include "ini/IniDocument.h"

namespace kestrune::fold {

// Section and key names, as the INI document and Profiles.ini match them: ASCII letters in upper
// case, every non-ASCII character through the code page's upper case (the charset's
// UpperNonAscii), the rest as it is.
inline wchar_t NameChar(wchar_t c, const ini::Charset& charset) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - (L'a' - L'A'));
  if (static_cast<unsigned long>(c) >= 0x80) return charset.UpperNonAscii(c);
  return c;
}
std::wstring Name(std::wstring name, const ini::Charset& charset);
bool SameName(const std::wstring& a, const std::wstring& b, const ini::Charset& charset);

// File names and paths, as the file system compares them: the letters of the alphabets a code
// page holds (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic) in upper case. No other
// character becomes an ASCII letter, so a name compared with an ASCII name is compared in ASCII.
wchar_t FileChar(wchar_t c);
std::wstring FileName(std::wstring name);
bool SameFileName(const std::wstring& a, const std::wstring& b);

}  // namespace kestrune::fold
