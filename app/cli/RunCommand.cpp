#include "cli/RunCommand.h"

#include <windows.h>

#include "cli/Console.h"
#include "cli/ConsoleServices.h"
#include "frmProfile.h"
#include "ini/IniFile.h"
#include "lang/UiTexts.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "registry/Deletion.h"
#include "registry/Registry.h"

namespace kestrune::cli {

namespace {

using lang::Msg;

constexpr Msg kUsageLines[] = {Msg::CliUsageList,   Msg::CliUsageCreate,   Msg::CliUsageRename,
                               Msg::CliUsageDelete, Msg::CliUsageStart,    Msg::CliUsageShortcut,
                               Msg::CliUsageBackup, Msg::CliUsageRestore};

// The English defaults, when the language file cannot be read.
struct Defaults final : lang::TextSource {
  std::wstring ReadString(std::wstring_view, std::wstring_view, std::wstring_view def) const override {
    return std::wstring(def);
  }
};

std::wstring UsageText(const std::vector<std::wstring>& messages) {
  std::wstring text = lang::MessageText(messages, Msg::CliUsage);
  for (Msg line : kUsageLines) text += L"\n  " + lang::MessageText(messages, line);
  return text + L"\n" + lang::MessageText(messages, Msg::CliUsageExitCodes);
}

// The messages of the language file beside the program, read without a window.
std::vector<std::wstring> Messages(const std::wstring& programPath) {
  try {
    const std::wstring folder = desktop::FolderOf(programPath);
    return lang::LoadUiTexts(IniFile(folder + L"Vazozur.ini"), IniFile(folder + L"Profiles.ini")).messages;
  } catch (const std::exception&) {
    return lang::LoadUiTexts(Defaults{}, nullptr).messages;
  }
}

// The usage, and what was wrong with the command line.
int Usage(const Request& request, const std::wstring& programPath) {
  Console console;
  const std::vector<std::wstring> messages = Messages(programPath);
  if (request.command == Command::Usage) {
    console.Out(UsageText(messages));
    return static_cast<int>(Exit::Done);
  }
  Msg problem = Msg::CliUnknownCommand;
  if (request.problem == Problem::UnknownSwitch) problem = Msg::CliUnknownSwitch;
  if (request.problem == Problem::MissingArgument) problem = Msg::CliMissingArgument;
  if (request.problem == Problem::ExtraArgument) problem = Msg::CliExtraArgument;
  console.Err(lang::MessageText(messages, problem) + L" " + request.word + L"\n" + UsageText(messages));
  return static_cast<int>(Exit::Usage);
}

std::wstring WithoutBackslash(std::wstring folder) {
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

bool Writes(Command command) {
  return command == Command::Create || command == Command::Rename || command == Command::Delete ||
         command == Command::Restore;
}

// Whether the profile's folder can go to the recycle bin without the shell's question: a bin is
// there and the folder can be moved (nothing holds it), tried by moving it aside and back.
// False when not, the reason told.
bool CanRecycle(TfrmProfile& frm, ConsoleServices& services, const std::wstring& folder) {
  const std::wstring shown = DisplayPath(folder);
  if (!desktop::RecycleBinAvailable(folder)) {
    services.Refuse(frm.Compose(Msg::NoRecycleBinLead, shown, Msg::NoRecycleBinTail));
    return false;
  }
  const std::wstring aside = folder + L".moving-" + std::to_wstring(GetCurrentProcessId());
  if (!files::MoveToNewName(folder, aside)) {
    services.Refuse(WithReason(frm.Message(Msg::CliCannotRecycle) + L" " + shown, SystemReason(GetLastError())));
    return false;
  }
  if (!files::MoveToNewName(aside, folder))
    throw Error(frm.Message(Msg::CliCannotRecycle) + L" " + shown, GetLastError());
  return true;
}

void List(TfrmProfile& frm, Console& console) {
  IniFile registry(frm.installDir + L"Profiles.ini");
  for (const std::wstring& name : frm.ComboName().Items()) {
    if (name.empty()) continue;
    const std::wstring folder =
        name == registry::kDefaultInstallName ? frm.installDir : frm.PlaceOf(name, registry).profileDir;
    console.Out(name + L"\t" + WithoutBackslash(folder));
  }
}

}  // namespace

int RunCommand(const Request& request, const std::wstring& programPath) {
  if (request.command == Command::Usage || request.command == Command::Wrong) return Usage(request, programPath);

  Console console;
  ConsoleServices services(console);
  {
    const std::vector<std::wstring> messages = Messages(programPath);
    services.SetAnswerWords(lang::MessageText(messages, Msg::CliAnsweredYes), lang::MessageText(messages, Msg::CliAnsweredNo));
  }
  // The questions of the start-up get No: the command line never asks to be made administrator.
  TfrmProfile frm(services, programPath);
  try {
    frm.CreateAll(false);
  } catch (const Error& e) {
    console.Err(e.text() + L".");  // no window can be made (no desktop to make it on)
    return static_cast<int>(Exit::Failed);
  }
  // Another start of the program looks for a window of the program's title: not this one.
  frm.SetCaption(L"");
  if (services.Outcome() == Exit::Failed) return static_cast<int>(Exit::Failed);
  services.Reset();

  auto exit = [&] { return static_cast<int>(services.Outcome()); };
  if (Writes(request.command) && frm.RefusedReadOnlyInstall()) return static_cast<int>(Exit::Refused);
  // A name the selector does not list is refused here; "Opera" where the handler has its own words.
  auto unknown = [&](const std::wstring& name, bool operaToo) {
    if (frm.Registered(name) || (operaToo && name == registry::kDefaultInstallName)) return false;
    services.Refuse(frm.Compose(Msg::CliNotRegisteredLead, name, Msg::CliNotRegisteredTail));
    return true;
  };

  switch (request.command) {
    case Command::List:
      frm.Guard([&] { List(frm, console); });
      break;
    case Command::Create: {
      TfrmProfile::CreationOptions options;
      options.name = request.name;
      options.copyFrom = request.from;
      options.copyAll = request.copyAll;
      if (!request.from.empty() && unknown(request.from, frm.HasDefaultInstall())) break;
      frm.Guard([&] { frm.CreateProfile(options); });
      break;
    }
    case Command::Rename:
      if (unknown(request.name, true)) break;
      frm.Guard([&] {
        frm.RenameProfile(request.name, [&](const std::wstring&, const TfrmProfile::NameRefusal&) {
          return std::optional<std::wstring>(request.newName);
        });
      });
      break;
    case Command::Delete: {
      if (unknown(request.name, true)) break;
      // The command asked for the deletion: what other profiles use in it is handed over to them,
      // and an entry whose folder is gone goes.
      services.SetPolicy([](const std::wstring&) { return true; });
      frm.Guard([&] {
        if (request.name != registry::kDefaultInstallName) {
          if (frm.RefusedWhileRunning(request.name)) return;
          const std::wstring folder = frm.PlaceOf(request.name).profileDir;
          if (registry::IsProfileFolderOf(folder, request.name) && desktop::FolderExists(folder) &&
              !CanRecycle(frm, services, WithoutBackslash(folder)))
            return;
        }
        frm.DeleteProfile(request.name, false);
      });
      break;
    }
    case Command::Start:
      if (unknown(request.name, frm.HasDefaultInstall())) break;
      frm.Guard([&] { frm.StartProfile(request.name); });
      break;
    case Command::Shortcut:
      if (unknown(request.name, false)) break;
      frm.Guard([&] { frm.MakeShortcut(request.name); });
      break;
    case Command::Backup:
      if (unknown(request.name, true)) break;
      frm.Guard([&] { frm.BackUpProfile(request.name, request.file, request.cache); });
      break;
    case Command::Restore:
      frm.Guard([&] { frm.RestoreProfile(request.file, request.name, request.shortcut); });
      break;
    default:
      break;
  }
  return exit();
}

}  // namespace kestrune::cli
