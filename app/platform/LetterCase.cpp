/*
 * Folds names one character at a time, by the charset's rules or by a fixed table, and compares
 * two names by folding both sides as it goes, without building folded copies.
 */
#include "platform/LetterCase.h"

namespace kestrune::fold {

std::wstring Name(std::wstring name, const ini::Charset& charset) {
  for (wchar_t& c : name) c = NameChar(c, charset);
  return name;
}

bool SameName(const std::wstring& a, const std::wstring& b, const ini::Charset& charset) {
  // Folding maps one character to one, so names of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (NameChar(a[i], charset) != NameChar(b[i], charset)) return false;
  return true;
}

wchar_t FileChar(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
  if (c < 0x80) return c;
  // Capitals sit 0x20 lower: 0xE9 becomes 0xC9. The division sign 0xF7 is no letter, and final
  // sigma 0x3C2 would land on the unassigned 0x3A2.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
    return static_cast<wchar_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 0x50);
  // Latin Extended-A pairs its capitals and small letters: odd after even, or even after odd.
  if (c >= 0x100 && c <= 0x137 && (c & 1)) return static_cast<wchar_t>(c - 1);
  // Here capitals are odd: 0x142 becomes 0x141. 0x138 and 0x149 fall between the ranges and stay
  // unchanged.
  if (c >= 0x139 && c <= 0x148 && !(c & 1)) return static_cast<wchar_t>(c - 1);
  if (c >= 0x14A && c <= 0x177 && (c & 1)) return static_cast<wchar_t>(c - 1);
  if ((c == 0x17A || c == 0x17C || c == 0x17E)) return static_cast<wchar_t>(c - 1);
  return c;
}

std::wstring FileName(std::wstring name) {
  for (wchar_t& c : name) c = FileChar(c);
  return name;
}

bool SameFileName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FileChar(a[i]) != FileChar(b[i])) return false;
  return true;
}

}  // namespace kestrune::fold
