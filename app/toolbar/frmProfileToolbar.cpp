// The Customize Toolbar tab: the two button sets of the selection's button file.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "frmProfile.h"
#include "ini/IniFile.h"
#include "platform/Copy.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Perform.h"
#include "platform/CodePage.h"
#include "registry/ProfilePlace.h"
#include "toolbar/ButtonFile.h"
#include "toolbar/ToolbarPlan.h"
#include "toolbar/frmNewButton.h"

namespace kestrune {

using ui::Kind;

namespace {

// Columns of both lists.
constexpr int kCaption = 0, kName = 1, kSpace = 2;

// The section of the open button file. A delete is refused like a write on a read-only file,
// since the accessor itself lets a failed delete pass; it took when the section holds one key less
// (the key may stand in it twice, so its value alone does not tell).
class IniButtonBar : public toolbar::ButtonBar {
 public:
  explicit IniButtonBar(IniFile& ini) : ini_(ini) {}
  std::wstring Read(const std::wstring& key) const override {
    return ini_.ReadString(toolbar::kButtonSection, key, L"");
  }
  void Write(const std::wstring& key, const std::wstring& value) override {
    ini_.WriteString(toolbar::kButtonSection, key, value);
  }
  void Delete(const std::wstring& key) override {
    files::RefuseReadOnly(ini_.FileName());
    const size_t keys = ini_.ReadSection(toolbar::kButtonSection).size();
    ini_.DeleteKey(toolbar::kButtonSection, key);
    if (ini_.ReadSection(toolbar::kButtonSection).size() == keys) throw UnableToWrite(ini_.FileName());
  }

 private:
  IniFile& ini_;
};

// An item's data: its command code with a mark above the code's 32 bits, so that 0 stands for none.
constexpr LPARAM kHasCode = LPARAM(1) << 32;
LPARAM DataOf(const std::optional<int>& code) { return code ? kHasCode | static_cast<LPARAM>(static_cast<uint32_t>(*code)) : 0; }
std::optional<int> CodeOf(LPARAM data) {
  if (!(data & kHasCode)) return std::nullopt;
  return static_cast<int>(static_cast<uint32_t>(data));
}

void Fill(ui::ListView& list, const std::vector<toolbar::ButtonItem>& items) {
  ui::ListView::Batch batch(list);
  for (size_t i = 0; i < items.size(); ++i)
    list.Add({toolbar::PositionNumber(i), items[i].name, items[i].spaceAfter}, DataOf(items[i].code));
}

std::vector<toolbar::ButtonItem> ItemsOf(const ui::ListView& list) {
  std::vector<toolbar::ButtonItem> items;
  for (int i = 0, n = list.Count(); i < n; ++i)
    items.push_back({list.Text(i, kName), list.Text(i, kSpace), CodeOf(list.Data(i))});
  return items;
}

// Swaps the selected item's place with its neighbour `step` away, when there is one.
void Move(ui::ListView& list, int step) {
  const int selected = list.Selected();
  if (selected < 0) return;
  const int p = StrToInt(list.Text(selected, kCaption));
  if (p + step < 0 || p + step > list.Count() - 1) return;
  const std::wstring q = toolbar::PositionNumber(static_cast<size_t>(p + step));
  const int other = list.FindCaption(q);
  if (other < 0) return;
  const std::wstring former = list.Text(selected, kCaption);
  list.SetText(selected, kCaption, q);
  list.SetText(other, kCaption, former);
  list.SortByCaption();
}

}  // namespace

std::vector<ui::ControlLayout> ButtonsPageLayout() {
  return {
      {Kind::Label, L"Label7", L"tabButtons", 8, 8, 240, 16, L"Profile Name"},
      {Kind::Label, L"lblFull", L"tabButtons", 8, 56, 186, 16, L"Full Button Set"},
      {Kind::ListView, L"ListView1", L"tabButtons", 8, 74, 186, 210},
      {Kind::Label, L"lblSimple", L"tabButtons", 200, 56, 186, 16, L"Simple Button Set"},
      {Kind::ListView, L"ListView2", L"tabButtons", 200, 74, 186, 210},
      {Kind::Label, L"lblSpace", L"tabButtons", 392, 74, 110, 16, L"Space After"},
      {Kind::SpinEdit, L"spnSpace", L"tabButtons", 392, 92, 50, 21},
      {Kind::Label, L"lblUp", L"tabButtons", 392, 124, 110, 16, L"Up/Down"},
      {Kind::UpDown, L"SpinButton1", L"tabButtons", 392, 142, 20, 40},
      {Kind::Button, L"btnAdd", L"tabButtons", 392, 227, 75, 25, L"Add"},
      {Kind::Button, L"btnRemove", L"tabButtons", 392, 259, 75, 25, L"Remove"},
      {Kind::Button, L"btnApplyBtns", L"tabButtons", 342, 292, 75, 25, L"Apply"},
      {Kind::Button, L"btnExit3", L"tabButtons", 424, 292, 75, 25, L"&Exit"},
  };
}

void TfrmProfile::WireButtonsTab() {
  for (ui::ListView* list : {&ListView1(), &ListView2()}) {
    list->AddColumn(L"Number", Scale(1));  // the position number, practically hidden
    list->AddColumn(L"Button Name", Scale(135));
    list->AddColumn(L"Space After", Scale(25));
  }
  FitButtonColumns();
  auto& space = Get<ui::SpinEdit>(L"spnSpace");
  space.SetRange(0, 99);
  space.SetMaxLength(2);
  space.SetValue(0);
  ListView1().OnClick = [this] { ListView1Click(); };
  ListView2().OnClick = [this] { ListView2Click(); };
  space.OnChange = [this] { spnSpaceChange(); };
  auto& arrows = Get<ui::UpDown>(L"SpinButton1");
  arrows.OnUp = [this] { SpinButton1UpClick(); };
  arrows.OnDown = [this] { SpinButton1DownClick(); };
  (*this)[L"btnRemove"].OnClick = [this] { btnRemoveClick(); };
  (*this)[L"btnAdd"].OnClick = [this] { btnAddClick(); };
  (*this)[L"btnApplyBtns"].OnClick = [this] { btnApplyBtnsClick(); };
}

void TfrmProfile::FitButtonColumns() {
  if (!Has(L"ListView1")) return;  // the page is made later
  for (ui::ListView* list : {&ListView1(), &ListView2()}) {
    RECT client;
    GetClientRect(list->hwnd(), &client);
    // Room for the scroll bar that a long list shows, so that the columns never scroll sideways.
    int room = client.right;
    if (!(GetWindowLongW(list->hwnd(), GWL_STYLE) & WS_VSCROLL)) room -= GetSystemMetrics(SM_CXVSCROLL);
    const int space = std::max(ScaleX(25), list->TitleWidth(kSpace));
    const int number = list->ColumnWidth(kCaption);
    list->SetColumnWidth(kSpace, space);
    list->SetColumnWidth(kName, std::max(ScaleX(40), room - number - space));
  }
}

// A selection without a settings file shows no buttons: the paths still name the file of the
// selection loaded before.
void TfrmProfile::LoadButtonsTab() {
  toolbar::ButtonSets sets;
  if (desktop::FileExists(profileIniPath) && desktop::FileExists(buttons.filePath)) {
    IniScope ini(buttons.ini, buttons.filePath);
    try {
      toolbar::ReadButtonSets(IniButtonBar(*ini), buttonNames, sets);
    } catch (const Error&) {
      buttonsTab.valid = false;
      ListView1().Clear();
      ListView2().Clear();
      Fill(ListView1(), sets.full);  // what was read before the bad entry stays shown
      Fill(ListView2(), sets.simple);
      throw;
    }
  }
  if (buttonsTab.valid && buttonsTab.changes1 == ListView1().Changes() && buttonsTab.changes2 == ListView2().Changes() &&
      buttonsTab.shown == sets) {
    // The same items again: only what a refill would reset.
    for (ui::ListView* list : {&ListView1(), &ListView2()}) {
      list->Select(-1);
      if (list->Count() > 0) SendMessageW(list->hwnd(), LVM_ENSUREVISIBLE, 0, FALSE);
    }
    return;
  }
  {
    ui::ListView::Batch full(ListView1()), simple(ListView2());
    ListView1().Clear();
    ListView2().Clear();
    Fill(ListView1(), sets.full);
    Fill(ListView2(), sets.simple);
  }
  buttonsTab = {true, std::move(sets), ListView1().Changes(), ListView2().Changes(), std::nullopt};
}

void TfrmProfile::ListView1Click() {
  buttons.activeToolbar = 1;
  const int selected = ListView1().Selected();
  if (selected >= 0) Get<ui::SpinEdit>(L"spnSpace").SetText(ListView1().Text(selected, kSpace));
}

void TfrmProfile::ListView2Click() {
  buttons.activeToolbar = 2;
  const int selected = ListView2().Selected();
  if (selected >= 0) Get<ui::SpinEdit>(L"spnSpace").SetText(ListView2().Text(selected, kSpace));
}

void TfrmProfile::spnSpaceChange() {
  ui::ListView* list = buttons.activeToolbar == 1 ? &ListView1() : buttons.activeToolbar == 2 ? &ListView2() : nullptr;
  if (!list) return;
  const int selected = list->Selected();
  if (selected >= 0) list->SetText(selected, kSpace, Get<ui::SpinEdit>(L"spnSpace").Text());
}

void TfrmProfile::SpinButton1UpClick() {
  if (buttons.activeToolbar == 1) Move(ListView1(), -1);
  if (buttons.activeToolbar == 2) Move(ListView2(), -1);
}

void TfrmProfile::SpinButton1DownClick() {
  if (buttons.activeToolbar == 1) Move(ListView1(), +1);
  if (buttons.activeToolbar == 2) Move(ListView2(), +1);
}

void TfrmProfile::btnRemoveClick() {
  if (buttons.activeToolbar != 1 && buttons.activeToolbar != 2) {
    services().Message(hwnd(), Message(lang::Msg::NothingToRemove), ui::MsgKind::Warning, ui::MsgButtons::Ok);
    return;
  }
  ui::ListView& list = buttons.activeToolbar == 1 ? ListView1() : ListView2();
  const int selected = list.Selected();
  if (selected < 0) return;
  list.Delete(selected);
  for (int i = 0, n = list.Count(); i < n; ++i) list.SetText(i, kCaption, toolbar::PositionNumber(static_cast<size_t>(i)));
  // The row that moved into the removed one's place (the new last one after the last) is chosen,
  // so that Space After shows a button that is still there.
  auto& space = Get<ui::SpinEdit>(L"spnSpace");
  if (list.Count() == 0) {
    space.SetValue(0);
    return;
  }
  const int next = std::min(selected, list.Count() - 1);
  list.Select(next);
  space.SetText(list.Text(next, kSpace));
}

void TfrmProfile::btnAddClick() {
  frmNewButton()->Execute();
  if (buttons.activeToolbar != 1 && buttons.activeToolbar != 2) return;
  ui::ListView& list = buttons.activeToolbar == 1 ? ListView1() : ListView2();
  for (int i = 0, n = list.Count(); i < n; ++i) {
    if (list.Text(i, kName) == buttons.newButtonName) {
      services().Message(hwnd(), Message(lang::Msg::ButtonOnToolbar), ui::MsgKind::Warning, ui::MsgButtons::Ok);
      return;
    }
  }
  const int index = list.Add({toolbar::PositionNumber(static_cast<size_t>(list.Count())), buttons.newButtonName, L"3"});
  SendMessageW(list.hwnd(), LVM_ENSUREVISIBLE, index, FALSE);
}

void TfrmProfile::btnApplyBtnsClick() {
  if (RefusedReadOnlyInstall()) return;
  // The lists may show another selection's buttons, or only part of this one's.
  if (buttonsTab.loadError) throw Error(*buttonsTab.loadError);
  const std::wstring name = ComboName().Text();
  // No settings file, no button file of its own: the paths would be those of another selection.
  if (profileIniPath.empty() || !desktop::FileExists(profileIniPath)) {
    services().Message(hwnd(), Compose(lang::Msg::ChangesLead, name, lang::Msg::ChangesNotMade), ui::MsgKind::Error,
                       ui::MsgButtons::Ok);
    return;
  }
  // A settings file that names no button folder or set names no button file either: the paths
  // made of the empty names would lead to the root of the drive.
  if (buttons.dir.empty() || buttons.set.empty()) {
    services().Message(hwnd(), Compose(lang::Msg::ChangesLead, name, lang::Msg::ChangesNotMade), ui::MsgKind::Error,
                       ui::MsgButtons::Ok);
    return;
  }
  if (!GoAheadWhileRunning(name)) return;
  const std::wstring own = toolbar::OwnButtonSet(name);
  const bool namesOwn = CompareStringOrdinal(buttons.set.c_str(), -1, own.c_str(), -1, TRUE) == CSTR_EQUAL;
  // The lists are empty for want of the file, not because the user emptied them.
  if (namesOwn && !desktop::FileExists(buttons.filePath)) {
    services().Message(hwnd(), Message(lang::Msg::OwnButtonFileMissing) + L"\n" + DisplayPath(buttons.filePath),
                       ui::MsgKind::Error, ui::MsgButtons::Ok);
    return;
  }
  // Nothing to save: a rewrite would only change the file's form (entries of both sets split,
  // numbers normalised). Lists empty because the file could not be read are no such case.
  std::string readable;
  if (buttonsTab.valid && buttonsTab.shown == toolbar::ButtonSets{ItemsOf(ListView1()), ItemsOf(ListView2())} &&
      files::ReadAll(buttons.filePath, readable)) {
    services().Message(hwnd(), Message(lang::Msg::ButtonFileSaved), ui::MsgKind::Information, ui::MsgButtons::Ok);
    return;
  }
  bool makeOwn = false;
  if (buttons.set != own) {
    if (name == L"Opera") {
      if (services().Message(hwnd(), Message(lang::Msg::DefaultButtonSet), ui::MsgKind::Confirm,
                             ui::MsgButtons::YesNo) == IDYES) {
        services().Message(hwnd(), Message(lang::Msg::CustomForOpera) + own, ui::MsgKind::Information,
                           ui::MsgButtons::Ok);
        makeOwn = true;
      }
    } else {
      services().Message(hwnd(), Message(lang::Msg::CustomForProfile) + own, ui::MsgKind::Information,
                         ui::MsgButtons::Ok);
      makeOwn = true;
    }
  }

  toolbar::ToolbarRequest request;
  request.buttonFile = buttons.filePath;
  request.buttonNames = buttonNames;
  request.sets = {ItemsOf(ListView1()), ItemsOf(ListView2())};
  if (makeOwn) {
    // Also when the set names this file under another spelling: the own file is made from what
    // was read, and takes its place whole.
    if (!files::ReadAll(buttons.filePath, request.buttonBytes))
      throw CannotOpen(buttons.filePath, GetLastError());
    toolbar::ToolbarRequest::Own ownFile;
    ownFile.path = buttons.dir + L"\\" + own;
    ownFile.set = own;
    ownFile.entry = ownFile.path;
    if (desktop::FileExists(profileIniPath)) ownFile.settings = {{profileIniPath, files::BytesToRewrite(profileIniPath)}};
    const std::wstring list = registry::ButtonList(registry::AsTheTabsSeeIt(installDir, name));
    if (desktop::FileExists(list)) ownFile.buttonList = list;
    request.own = std::move(ownFile);
  } else if (desktop::FileExists(buttons.filePath)) {
    // A file that another program keeps from being read showed empty lists: saving them would
    // report as saved what never reached it.
    if (!files::ReadAll(buttons.filePath, request.buttonBytes)) throw UnableToWrite(buttons.filePath, GetLastError());
  } else {
    return ComboChanger();
  }

  Undo undo;
  const files::Outcome outcome = files::Perform(toolbar::ToolbarSteps(request, AnsiCharset()), undo);
  if (makeOwn && (outcome.done || outcome.failedStep != request.own->path)) {
    // What the tab shows from now on, also when a later step failed: the own file is made first.
    buttons.set = own;
    buttons.filePath = request.own->path;
  }
  if (!outcome.done) std::rethrow_exception(outcome.error);
  services().Message(hwnd(), Message(lang::Msg::ButtonFileSaved), ui::MsgKind::Information, ui::MsgButtons::Ok);
  ComboChanger();
}

}  // namespace kestrune
