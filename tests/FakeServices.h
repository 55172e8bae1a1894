#pragma once
// Answers message boxes and system dialogs for window tests, and records what was shown.
#include <deque>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "ui/Services.h"

namespace kestrune::testing {

struct Shown {
  std::wstring text;
  ui::MsgKind kind;
  ui::MsgButtons buttons;
  std::wstring title;  // as the real box would show it, from the titles the main window set
};

class FakeServices : public ui::Services {
 public:
  int Message(HWND, const std::wstring& text, ui::MsgKind kind, ui::MsgButtons buttons) override {
    shown.push_back({text, kind, buttons, Title(kind)});
    if (onMessage) onMessage(shown.back());
    if (answers.empty())
      return buttons == ui::MsgButtons::YesNo ? IDYES : buttons == ui::MsgButtons::YesNoDefaultNo ? IDNO : IDOK;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  bool PickFont(HWND owner, ui::FontChoice& font, int minSize, int maxSize) override {
    fontOffered = font;
    fontLimits = {minSize, maxSize};
    if (realFontDialog) return ui::SystemServices().PickFont(owner, font, minSize, maxSize);
    if (!fontAnswer) return false;
    font = *fontAnswer;
    return true;
  }
  void OpenAddress(HWND, const std::wstring& address) override { opened.push_back(address); }
  // The three pickers record what they were opened on and answer from the queue below: an empty
  // answer (or none) cancels.
  bool PickColor(HWND, COLORREF& colour) override {
    colourOffered.push_back(colour);
    if (colourAnswers.empty()) return false;
    auto a = colourAnswers.front();
    colourAnswers.pop_front();
    if (!a) return false;
    colour = *a;
    return true;
  }
  bool PickFolder(HWND, std::wstring& folder) override { return Pick(folder); }
  bool PickFile(HWND, std::wstring& file) override { return Pick(file); }
  // The archive dialogs answer from the same queue; `archiveSaves` notes which kind each was.
  bool PickArchive(HWND, std::wstring& file, bool save, const std::wstring& filter) override {
    archiveSaves.push_back(save);
    archiveFilter = filter;
    return Pick(file);
  }
  std::vector<bool> archiveSaves;
  std::wstring archiveFilter;
  // Records the elevated start asked for; `onElevate` plays the started program and gives its
  // exit code. None set: the user refuses the system's prompt.
  bool RunElevated(HWND, const std::wstring& program, const std::wstring& arguments, unsigned long& exitCode) override {
    elevated.push_back({program, arguments});
    if (!onElevate) {
      exitCode = ERROR_CANCELLED;
      return false;
    }
    exitCode = onElevate(arguments);
    return true;
  }
  // Records the folder and file asked for; no file manager opens.
  HRESULT ShowInFolder(HWND, const std::wstring& folder, const std::wstring& file) override {
    shownInFolder.push_back({folder, file});
    return showInFolderResult;
  }

  std::vector<Shown> shown;
  std::deque<int> answers;
  std::function<void(const Shown&)> onMessage;
  std::optional<ui::FontChoice> fontAnswer;
  bool realFontDialog = false;  // the system's own font dialog instead of fontAnswer
  ui::FontChoice fontOffered;
  std::pair<int, int> fontLimits{0, 0};
  std::vector<std::wstring> opened;
  std::vector<COLORREF> colourOffered;
  std::deque<std::optional<COLORREF>> colourAnswers;
  std::vector<std::wstring> pathOffered;  // folder and file pickers, in the order opened
  std::deque<std::optional<std::wstring>> pathAnswers;
  std::vector<std::pair<std::wstring, std::wstring>> elevated;  // program, arguments
  std::function<unsigned long(const std::wstring& arguments)> onElevate;
  std::vector<std::pair<std::wstring, std::wstring>> shownInFolder;  // folder, file selected
  HRESULT showInFolderResult = S_OK;

 private:
  bool Pick(std::wstring& path) {
    pathOffered.push_back(path);
    if (pathAnswers.empty()) return false;
    auto a = pathAnswers.front();
    pathAnswers.pop_front();
    if (!a) return false;
    path = *a;
    return true;
  }
};

}  // namespace kestrune::testing
