/*
 * Turns the command line into a Request in one pass. Split makes words of the text, the first word
 * picks a row of kShapes, and the rest are sorted into switches, which set their fields at once,
 * and arguments, which are collected. The arguments are placed in fields only after their number
 * has been checked against the row. The first error found ends the parse with a Wrong request.
 */
#include "cli/CommandLine.h"

#include <vector>

namespace kestrune::cli {

namespace {

struct Word {
  std::wstring text;
  bool quoted = false;  // some of it was in quotes: an argument, whatever it starts with
  bool Switch() const { return !quoted && !text.empty() && text[0] == L'/'; }
};

bool Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::vector<Word> Split(std::wstring_view text) {
  std::vector<Word> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && Blank(text[at])) ++at;
    if (at == text.size()) break;
    Word word;
    bool inQuotes = false;
    // A quote toggles the state anywhere in a word and is itself dropped: a"b c"d becomes the one
    // word ab cd. A quote left open runs to the end of the text, and "" gives an empty word that
    // still counts as an argument.
    for (; at < text.size() && (inQuotes || !Blank(text[at])); ++at) {
      if (text[at] == L'"') {
        inQuotes = !inQuotes;
        word.quoted = true;
      } else {
        word.text += text[at];
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Commands and switches are plain ASCII.
bool Is(const std::wstring& word, std::wstring_view name) {
  // Only the typed word is put in lower case, so the name passed in must be lower case already.
  if (word.size() != name.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    wchar_t c = word[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != name[i]) return false;
  }
  return true;
}

struct Shape {
  std::wstring_view word;
  Command command;
  size_t required, optional;  // arguments
};

constexpr Shape kShapes[] = {
    {L"/grant-access", Command::GrantAccess, 1, 0}, {L"/list", Command::List, 0, 0},
    {L"/create", Command::Create, 1, 0},            {L"/rename", Command::Rename, 2, 0},
    {L"/delete", Command::Delete, 1, 0},            {L"/start", Command::Start, 1, 0},
    {L"/shortcut", Command::Shortcut, 1, 0},        {L"/backup", Command::Backup, 2, 0},
    {L"/restore", Command::Restore, 1, 1},          {L"/?", Command::Usage, 0, 0},
};

// Starts from a fresh Request, so nothing parsed before the error is left in it.
Request Wrong(Problem problem, std::wstring word) {
  Request r;
  r.command = Command::Wrong;
  r.problem = problem;
  r.word = std::move(word);
  return r;
}

}  // namespace

Request ParseCommandLine(std::wstring_view arguments) {
  const std::vector<Word> words = Split(arguments);
  if (words.empty()) return {};
  const Shape* shape = nullptr;
  // A quoted first word is no switch, so it matches no row and is reported as an unknown command.
  for (const Shape& s : kShapes)
    if (words[0].Switch() && Is(words[0].text, s.word)) shape = &s;
  if (!shape) return Wrong(Problem::UnknownCommand, words[0].text);

  Request r;
  r.command = r.named = shape->command;
  auto wrong = [&](Problem problem, std::wstring word) {
    Request w = Wrong(problem, std::move(word));
    w.named = r.named;
    return w;
  };
  std::vector<std::wstring> args;
  for (size_t i = 1; i < words.size(); ++i) {
    const Word& w = words[i];
    if (!w.Switch()) {
      args.push_back(w.text);
    } else if (r.command == Command::Create && Is(w.text, L"/from")) {
      // The next word is the switch's value, unless it is a switch itself; a quoted one starting
      // with a slash is accepted.
      if (i + 1 == words.size() || words[i + 1].Switch()) return wrong(Problem::MissingArgument, w.text);
      // The increment steps over the value, which would otherwise be counted as an argument.
      r.from = words[++i].text;
    } else if (r.command == Command::Create && Is(w.text, L"/copy-all")) {
      r.copyAll = true;
    } else if (r.command == Command::Backup && Is(w.text, L"/cache")) {
      r.cache = true;
    } else if (r.command == Command::Restore && Is(w.text, L"/shortcut")) {
      r.shortcut = true;
    } else {
      return wrong(Problem::UnknownSwitch, w.text);
    }
  }
  // With /rename, one argument is less than the required 2 and the command word is reported; with
  // three, the last one is.
  if (args.size() < shape->required) return wrong(Problem::MissingArgument, words[0].text);
  if (args.size() > shape->required + shape->optional) return wrong(Problem::ExtraArgument, args.back());
  // The fix is started by the window itself, always with a folder.
  if (r.command == Command::GrantAccess && args[0].empty()) return wrong(Problem::MissingArgument, words[0].text);

  // The counts checked above make these indexes valid; Restore's second argument is the optional
  // one and is tested first.
  switch (r.command) {
    case Command::GrantAccess: r.file = args[0]; break;
    case Command::Rename: r.name = args[0], r.newName = args[1]; break;
    case Command::Backup: r.name = args[0], r.file = args[1]; break;
    case Command::Restore:
      r.file = args[0];
      if (args.size() > 1) r.name = args[1];
      break;
    default:
      if (!args.empty()) r.name = args[0];
  }
  return r;
}

}  // namespace kestrune::cli
