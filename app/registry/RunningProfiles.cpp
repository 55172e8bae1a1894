#include "registry/RunningProfiles.h"

#include "platform/LetterCase.h"

namespace kestrune::registry {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrive(const std::wstring& p) {
  return p.size() >= 2 && p[1] == L':' && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
}

// The leading part that ".." cannot climb above: "C:\", "\\server\share\" or nothing.
std::wstring RootOf(const std::wstring& p, size_t& rest) {
  if (HasDrive(p)) {
    rest = 2;
    return p.substr(0, 2) + L"\\";
  }
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    // Server and share name belong to the root.
    size_t at = 2;
    // For "\\srv\share\dir" the first turn steps past the separator after srv and the second stops
    // at the one after share, so `rest` points at "\dir". With a server name alone `at` ends one
    // past the text, which substr and the caller's loop both allow.
    for (int parts = 0; parts < 2 && at < p.size(); ++parts) {
      while (at < p.size() && !IsSeparator(p[at])) ++at;
      if (parts == 0) ++at;
    }
    rest = at;
    std::wstring root = L"\\\\" + p.substr(2, at - 2);
    for (wchar_t& c : root)
      if (c == L'/') c = L'\\';
    return root + L"\\";
  }
  rest = 0;
  return L"";
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& line, const std::function<bool(const std::wstring&)>& isProgram) {
  std::vector<std::wstring> args;
  size_t i = 0;
  // The program name: no escapes, quotes only around it.
  std::wstring program;
  if (i < line.size() && line[i] == L'"') {
    ++i;
    while (i < line.size() && line[i] != L'"') program += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !IsBlank(line[i])) program += line[i++];
    if (isProgram && !isProgram(program)) {
      // The system looks no further than a path's length (MAX_PATH).
      for (size_t end = i + 1; end <= line.size() && end <= 260; ++end)
        if ((end == line.size() || IsBlank(line[end])) && isProgram(line.substr(0, end))) {
          program = line.substr(0, end);
          i = end;
          break;
        }
    }
  }
  args.push_back(program);
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::wstring arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == L'\\') {
        size_t n = 0;
        while (i < line.size() && line[i] == L'\\') ++n, ++i;
        if (i < line.size() && line[i] == L'"') {
          arg.append(n / 2, L'\\');
          if (n % 2) {
            arg += L'"';
            ++i;
          }
        } else {
          arg.append(n, L'\\');
        }
      } else if (line[i] == L'"') {
        ++i;
        if (quoted && i < line.size() && line[i] == L'"') {
          arg += L'"';
          ++i;
        } else {
          quoted = !quoted;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

namespace {

// ComparablePath in the path's own letter case.
std::wstring FullForm(const std::wstring& path, const std::wstring& base) {
  std::wstring p;
  for (wchar_t c : path)
    if (c != L'"') p += c;
  while (!p.empty() && IsBlank(p.front())) p.erase(p.begin());
  while (!p.empty() && IsBlank(p.back())) p.pop_back();
  if (p.empty()) return p;
  // Relative paths start where the browser does.
  size_t rest = 0;
  std::wstring root = RootOf(p, rest);
  if (root.empty() && IsSeparator(p[0])) {
    size_t baseRest = 0;
    const std::wstring baseRoot = RootOf(base, baseRest);
    p = baseRoot.substr(0, baseRoot.size() - 1) + p;
  } else if (root.empty()) {
    p = base + L"\\" + p;
  } else if (HasDrive(p) && (p.size() == 2 || !IsSeparator(p[2]))) {
    // "C:name" is relative to that drive's folder; the browser's when it is on that drive.
    size_t baseRest = 0;
    const std::wstring baseRoot = RootOf(base, baseRest);
    if (!baseRoot.empty() && fold::FileChar(baseRoot[0]) == fold::FileChar(p[0])) p = base + L"\\" + p.substr(2);
  }
  root = RootOf(p, rest);

  std::vector<std::wstring> parts;
  std::wstring part;
  auto finish = [&] {
    // The system drops the trailing dots and blanks of a name ("." and ".." aside).
    if (part != L"." && part != L"..")
      while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (size_t i = rest; i < p.size(); ++i) {
    if (IsSeparator(p[i]))
      finish();
    else
      part += p[i];
  }
  finish();

  std::wstring out = root;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? L"\\" : L"") + parts[i];
  return out;
}


// A full path with its short names in their long form: the whole path's, else that of its longest
// leading folder that exists (a settings file may not be there yet), with the rest as it was.
std::wstring LongForm(const std::wstring& full, const LongPathOf& longPath) {
  if (!longPath || full.empty()) return full;
  size_t rest = 0;
  RootOf(full, rest);
  for (size_t end = full.size(); end > rest;) {
    const std::wstring found = longPath(full.substr(0, end));
    if (!found.empty()) return FullForm(found + full.substr(end), L"");
    end = full.rfind(L'\\', end - 1);
    if (end == std::wstring::npos) break;
  }
  return full;
}

}  // namespace

std::wstring LongPathForm(const std::wstring& fullPath, const LongPathOf& longPath) { return LongForm(fullPath, longPath); }

std::wstring ComparablePath(const std::wstring& path, const std::wstring& base) { return fold::FileName(FullForm(path, base)); }

bool SamePath(const std::wstring& a, const std::wstring& b, const std::wstring& base) {
  const std::wstring x = ComparablePath(a, base);
  // Two empty paths do not count as the same file.
  return !x.empty() && x == ComparablePath(b, base);
}

bool RunsProfile(const BrowserProcess& process, const ProfileQuery& query, const LongPathOf& longPath) {
  if (process.commandLine.empty()) return false;
  // Relative arguments start where the process was started; the browser's shortcuts start it in
  // its own folder.
  const std::wstring& folder = process.currentDirectory.empty() ? query.base : process.currentDirectory;
  auto comparable = [&](const std::wstring& path, const std::wstring& from) {
    return fold::FileName(LongForm(FullForm(path, from), longPath));
  };
  const std::wstring browser = comparable(query.browserProgram, query.base);
  const std::wstring known = process.program.empty() ? std::wstring() : comparable(process.program, query.base);
  // A program name of the command line: found from the working folder or the browser folder,
  // ".exe" added when it has no extension, as the system looks for it.
  auto names = [&](const std::wstring& name, const std::wstring& program) {
    if (name.empty()) return false;
    const size_t dot = name.find_last_of(L".\\/");
    const bool bare = dot == std::wstring::npos || name[dot] != L'.';
    for (const std::wstring* from : {&folder, &query.base})
      for (const std::wstring& candidate : {name, bare ? name + L".exe" : std::wstring()})
        if (!candidate.empty() && comparable(candidate, *from) == program) return true;
    return false;
  };
  const std::wstring& program = known.empty() ? browser : known;
  const std::vector<std::wstring> args =
      SplitCommandLine(process.commandLine, [&](const std::wstring& name) { return names(name, program); });
  if (known.empty() ? !names(args.front(), browser) : known != browser) return false;
  std::vector<std::wstring> files;
  for (const std::wstring& file : query.settingsFiles) files.push_back(comparable(file, query.base));
  bool namesSettings = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].empty()) continue;
    const std::wstring path = comparable(args[i], folder);
    for (const std::wstring& file : files)
      if (!file.empty() && path == file) return true;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, L".INI") == 0) namesSettings = true;
  }
  return query.defaultInstall && !namesSettings;
}

Running WhetherRunning(const std::vector<BrowserProcess>& processes, const ProfileQuery& query, const LongPathOf& longPath) {
  Running found = Running::No;
  for (const BrowserProcess& p : processes) {
    if (RunsProfile(p, query, longPath)) return Running::Yes;
    if (p.commandLine.empty() &&
        (p.program.empty() || fold::FileName(LongForm(FullForm(p.program, query.base), longPath)) ==
                                  fold::FileName(LongForm(FullForm(query.browserProgram, query.base), longPath))))
      found = Running::Unseen;
  }
  return found;
}

}  // namespace kestrune::registry
