// Our accessor against Wine's private-profile functions: random operations over generated files
// with odd formatting, each run on two copies of the same file, every read compared.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "TestFiles.h"
#include "ini/IniFile.h"

using kestrune::IniFile;
using namespace kestrune::testfiles;

namespace {

// Where Wine is known to differ from Windows. We follow Windows, so these are the only cases the
// generator leaves out; IniDocumentTest pins our (Windows) behaviour for each of them.
const char* const kKnownDifferences[] = {
    "header-ends-at-last-bracket",   // "[a]b]": Windows reads section "a", Wine "a]b"
    "unclosed-header",               // "[a" without "]": a section on Windows, a key line on Wine
    "keys-before-first-header",      // Wine returns them for the empty section name; Windows never
    "comment-as-key-argument",       // Wine finds ";k" by name; Windows never matches a comment
    "whole-file-rewrite",            // Wine rewrites the file at each write: reads compared, not bytes
    "utf8-byte-order-mark",          // Wine reads UTF-8 after its mark; Windows reads it as ANSI
    "wider-blank-set",               // Wine trims form feeds, CR and ^Z too, and tabs in arguments
    "trailing-blanks-of-new-names",  // Wine keeps them in the names it writes; Windows trims them
    "blanks-in-listing-arguments",   // Wine does not trim section arguments of listings and erasures
    "non-ascii-letter-case",         // Wine 8 matches only ASCII letters regardless of case
    "stray-byte-ends-last-line",     // a UTF-16LE file's odd final byte: Wine reads it (with whatever
                                     // follows in memory) as a character of a last line without line
                                     // end; we read no character there, and a rewrite drops the byte
    "delete-key-in-later-section",   // a key that the first of two same-named sections lacks: Wine's
                                     // deletion goes on into the later section; we delete from the
                                     // first only, as reads and writes use the first
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

  std::wstring CaseVariant(std::wstring s) {
    for (wchar_t& c : s) {
      if (!Chance(30)) continue;
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
      else if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    }
    return s;
  }
  std::wstring Section() { return CaseVariant(kSections[Pick(std::size(kSections))]); }
  std::wstring Key() { return CaseVariant(kKeys[Pick(std::size(kKeys))]); }
  std::wstring Value() { return kValues[Pick(std::size(kValues))]; }
  std::wstring Blanks() {
    static const wchar_t* const kBlanks[] = {L"", L"", L"", L" ", L"  ", L"\t", L" \t "};
    return kBlanks[Pick(std::size(kBlanks))];
  }
  std::wstring Spaces() { return std::wstring(Pick(3), L' '); }
  std::wstring Default() {
    static const wchar_t* const kDefaults[] = {L"", L"d", L"def  ", L"'q'", L"\"dq\"", L" lead", L"NULL"};
    return kDefaults[Pick(std::size(kDefaults))];
  }

  // A file of odd formatting; the encoding chooses whether it starts with a UTF-16LE mark.
  std::wstring FileText() {
    static const wchar_t* const kEnds[] = {L"\r\n", L"\n", L"\r"};
    const bool mixed = Chance(20);
    const wchar_t* end = kEnds[Pick(3)];
    std::wstring text;
    auto line = [&](const std::wstring& l) {
      text += l;
      text += mixed ? kEnds[Pick(3)] : end;
    };
    if (Chance(30)) line(Key() + L"=" + Value());  // before the first header
    const size_t sections = 1 + Pick(6);
    for (size_t s = 0; s < sections; ++s) {
      line(Blanks() + L"[" + Blanks() + Section() + Blanks() + L"]" + (Chance(10) ? L" trailing" : L""));
      const size_t lines = Pick(8);
      for (size_t i = 0; i < lines; ++i) {
        switch (Pick(10)) {
          case 0: line(L";" + Key() + L"=" + Value()); break;
          case 1: line(Blanks()); break;
          case 2: line(Blanks() + L"word" + std::to_wstring(Pick(3))); break;
          default: line(Blanks() + Key() + Blanks() + L"=" + Blanks() + Value() + Blanks()); break;
        }
      }
    }
    if (Chance(30) && !text.empty()) text.pop_back();  // no line end at the end
    return text;
  }

 private:
  static constexpr const wchar_t* kSections[] = {L"General", L"Profiles", L"User Prefs", L"a", L"B",
                                                 L"x y", L"\x00e4rger"};
  static constexpr const wchar_t* kKeys[] = {L"Num1", L"k", L"Key", L"Splash Image", L"a b", L"ProfileCount",
                                             L"\x00e4"};
  static constexpr const wchar_t* kValues[] = {L"", L"v", L"spaced out", L"\"quoted\"", L"'single'",
                                               L"\"unmatched", L"x=y", L"semi ;colon", L"tab\tin", L"'",
                                               L"\"\"", L"[not a header]", L"\x00e9t\x00e9"};
  std::mt19937 rng_;
};

std::string Encode(const std::wstring& text, bool utf16) {
  std::string out;
  if (utf16) {
    out = "\xFF\xFE";
    for (wchar_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  }
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// Wine's answers, through the functions the accessor stands in for.
struct Wine {
  std::wstring path;
  std::vector<wchar_t> buf = std::vector<wchar_t>(1 << 16);

  std::wstring Read(const std::wstring& s, const std::wstring& k, const std::wstring& d) {
    DWORD n = GetPrivateProfileStringW(s.c_str(), k.c_str(), d.c_str(), buf.data(),
                                       static_cast<DWORD>(buf.size()), path.c_str());
    return std::wstring(buf.data(), n);
  }
  std::vector<std::wstring> List(DWORD n) {
    std::vector<std::wstring> out;
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1) out.emplace_back(p);
    return out;
  }
  std::vector<std::wstring> Keys(const std::wstring& s) {
    return List(GetPrivateProfileStringW(s.c_str(), nullptr, L"", buf.data(), static_cast<DWORD>(buf.size()),
                                         path.c_str()));
  }
  // The section's raw entries, turned into what ReadSectionValues gives: "name=value" per key line,
  // a duplicate name with the first value, quotes removed.
  std::vector<std::wstring> SectionValues(const std::wstring& s) {
    std::vector<std::wstring> entries =
        List(GetPrivateProfileSectionW(s.c_str(), buf.data(), static_cast<DWORD>(buf.size()), path.c_str()));
    std::vector<std::pair<std::wstring, std::wstring>> keys;
    for (const std::wstring& e : entries) {
      size_t eq = e.find(L'=');
      if (eq == std::wstring::npos) continue;  // a bare word
      std::wstring value = e.substr(eq + 1);
      if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
      keys.emplace_back(e.substr(0, eq), value);
    }
    std::vector<std::wstring> out;
    for (const auto& [name, value] : keys) {
      const std::wstring* first = &value;
      for (const auto& [n2, v2] : keys) {
        if (CompareStringOrdinal(n2.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) {
          first = &v2;
          break;
        }
      }
      out.push_back(name + L"=" + *first);
    }
    return out;
  }
  // How many sections of that name the file holds.
  size_t SectionCount(const std::wstring& s) {
    size_t n = 0;
    for (const std::wstring& name : List(GetPrivateProfileSectionNamesW(buf.data(), static_cast<DWORD>(buf.size()),
                                                                         path.c_str())))
      n += CompareStringOrdinal(name.c_str(), -1, s.c_str(), -1, TRUE) == CSTR_EQUAL;
    return n;
  }
  void Write(const std::wstring& s, const wchar_t* k, const wchar_t* v) {
    WritePrivateProfileStringW(s.c_str(), k, v, path.c_str());
  }
};

std::string Show(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) {
    if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
    else { char b[12]; snprintf(b, sizeof b, "\\u%04X", static_cast<unsigned>(c)); out += b; }
  }
  return out;
}
std::string Show(const std::vector<std::wstring>& v) {
  std::string out = "{";
  for (const auto& s : v) out += "\"" + Show(s) + "\" ";
  return out + "}";
}

// A whole number from the environment, for runs at a larger scale (bench/parity-at-scale.sh).
unsigned long FromEnvironment(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

TEST(Parity, RandomOperationsAgreeWithWine) {
  const std::wstring dir = MakeTempFolder(L"parity");
  const unsigned long seed = FromEnvironment("KESTRUNE_PARITY_SEED", 20261222);
  const int kFiles = static_cast<int>(FromEnvironment("KESTRUNE_PARITY_FILES", 250)), kOpsPerFile = 48;
  Generator gen(static_cast<unsigned>(seed));
  size_t compared = 0, writes = 0, files = 0;

  for (int f = 0; f < kFiles; ++f) {
    const std::wstring text = gen.FileText();
    const bool utf16 = gen.Chance(15);
    std::string bytes = Encode(text, utf16);
    // A stray byte that is no character, after a line end (see "stray-byte-ends-last-line").
    const bool ended = text.empty() || text.back() == L'\n' || text.back() == L'\r';
    if (utf16 && ended && gen.Chance(30)) bytes.push_back('X');
    const std::wstring oursPath = dir + L"ours" + std::to_wstring(f) + L".ini";
    Wine wine{dir + L"wine" + std::to_wstring(f) + L".ini"};
    WriteBytes(oursPath, bytes);
    WriteBytes(wine.path, bytes);
    IniFile ours(oursPath);
    ++files;
    std::string history = "file " + std::to_string(f) + (utf16 ? " (UTF-16LE)" : "") +
                          (bytes.size() % 2 && utf16 ? " with a stray byte" : "") + ":\n" + Show(text) + "\n";

    for (int op = 0; op < kOpsPerFile; ++op) {
      switch (gen.Pick(10)) {
        case 0: case 1: case 2: case 3: {
          std::wstring s = gen.Spaces() + gen.Section() + gen.Spaces();
          std::wstring k = gen.Spaces() + gen.Key() + gen.Spaces();
          std::wstring d = gen.Default();
          std::wstring a = ours.ReadString(s, k, d), b = wine.Read(s, k, d);
          ASSERT_EQ(Show(a), Show(b)) << history << "ReadString(" << Show(s) << ", " << Show(k) << ")";
          ++compared;
          break;
        }
        case 4: {
          std::wstring s = gen.Section();
          ASSERT_EQ(Show(ours.ReadSection(s)), Show(wine.Keys(s))) << history << "ReadSection(" << Show(s) << ")";
          ++compared;
          break;
        }
        case 5: {
          std::wstring s = gen.Section();
          ASSERT_EQ(Show(ours.ReadSectionValues(s)), Show(wine.SectionValues(s)))
              << history << "ReadSectionValues(" << Show(s) << ")";
          ++compared;
          break;
        }
        case 6: case 7: {
          std::wstring s = gen.Section(), k = gen.Key(), v = gen.Spaces() + gen.Value() + gen.Spaces();
          if (utf16 || gen.Chance(50)) v += L"\x00df";
          ours.WriteString(s, k, v);
          wine.Write(s, k.c_str(), v.c_str());
          history += "WriteString(" + Show(s) + ", " + Show(k) + ", " + Show(v) + ")\n";
          ++writes;
          break;
        }
        case 8: {
          std::wstring s = gen.Section(), k = gen.Key();
          if (wine.SectionCount(s) > 1 && ours.ReadString(s, k, L"\x1F") == L"\x1F") break;  // a known difference
          ours.DeleteKey(s, k);
          wine.Write(s, k.c_str(), nullptr);
          history += "DeleteKey(" + Show(s) + ", " + Show(k) + ")\n";
          ++writes;
          break;
        }
        case 9: {
          if (!gen.Chance(30)) break;
          std::wstring s = gen.Section();
          ours.EraseSection(s);
          wine.Write(s, nullptr, nullptr);
          history += "EraseSection(" + Show(s) + ")\n";
          ++writes;
          break;
        }
      }
    }
  }
  std::printf("Parity with Wine, seed %lu: %zu operations (%zu reads compared, %zu writes) over %zu generated files\n",
              seed, compared + writes, compared, writes, files);
  RemoveFolder(dir);
}

}  // namespace
