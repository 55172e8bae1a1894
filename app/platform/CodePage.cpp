/*
 * Converts between UTF-16 and the system's ANSI code page behind the ini::Charset interface,
 * through one stateless object that callers share. Decoding passes no strict flag, so invalid
 * bytes do not make it fail, while encoding reports text that the code page cannot hold.
 */
#include "platform/CodePage.h"

#include <windows.h>

namespace kestrune {

namespace {

class Ansi final : public ini::Charset {
 public:
  std::wstring Decode(std::string_view bytes) const override {
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
    return out;
  }

  // Decodes straight into the tail of out, without a measuring call: with 5 characters held and 3
  // bytes that make 2, out grows to 8 and shrinks to 7. A failed conversion brings it back to 5.
  void DecodeAppend(std::string_view bytes, std::wstring& out) const override {
    if (bytes.empty()) return;
    const int len = static_cast<int>(bytes.size());
    const size_t at = out.size();
    // A code page never needs more characters than bytes.
    out.resize(at + bytes.size());
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), len, &out[at], len);
    out.resize(at + static_cast<size_t>(n > 0 ? n : 0));
  }

  // Nothing is appended until the whole text has converted, so on false out is unchanged.
  bool Encode(std::wstring_view text, std::string& out) const override {
    if (text.empty()) return true;
    // Plain ASCII is the same in every ANSI code page.
    bool ascii = true;
    for (wchar_t c : text) ascii = ascii && c < 0x80;
    if (ascii) {
      for (wchar_t c : text) out.push_back(static_cast<char>(c));
      return true;
    }
    const UINT cp = GetACP();
    const int len = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    // UTF-8 takes no default character; invalid text is refused by the flag instead.
    const DWORD flags = cp == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    // For UTF-8 the system call fails unless this pointer is null; usedDefault then stays FALSE
    // and n alone shows failure.
    BOOL* used = cp == CP_UTF8 ? nullptr : &usedDefault;
    int n = WideCharToMultiByte(cp, flags, text.data(), len, nullptr, 0, nullptr, used);
    if (n <= 0 || usedDefault) return false;
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(cp, flags, text.data(), len, &bytes[0], n, nullptr, used);
    if (usedDefault) return false;
    out += bytes;
    return true;
  }

  wchar_t UpperNonAscii(wchar_t c) const override {
    WCHAR buf[1] = {c};
    CharUpperBuffW(buf, 1);
    return buf[0];
  }
};

}  // namespace

const ini::Charset& AnsiCharset() {
  static const Ansi charset;
  return charset;
}

}  // namespace kestrune
