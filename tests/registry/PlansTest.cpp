// Rename and hand-over as plans: which steps, in which order, under which policy.
#include <gtest/gtest.h>

#include "registry/HandOver.h"
#include "registry/Rename.h"

using namespace kestrune;
using namespace kestrune::registry;
using Kind = files::Step::Kind;

namespace {

// One line per step: its label, kind and paths.
std::vector<std::wstring> Lines(const files::Plan& plan) {
  std::vector<std::wstring> out;
  for (const files::Step& s : plan.steps) {
    const wchar_t* kind = s.kind == Kind::Move ? L"move " : s.kind == Kind::Replace ? L"write " : L"link ";
    out.push_back(s.label + L": " + kind + (s.from.empty() ? L"" : s.from + L" -> ") + s.path +
                  (s.kind == Kind::Replace ? L" (" + std::wstring(s.bytes.begin(), s.bytes.end()) + L")" : L"") +
                  (s.kind == Kind::SaveShortcut ? L" " + s.shortcut.arguments : L""));
  }
  return out;
}

TEST(Plans, ARenameMovesFirstWritesThenAndTheShortcutsLast) {
  RenamePlan plan{L"Home", L"Work", L"P\\Home", L"P\\Work", L"B", L"C:\\Opera", {L".adr"}};
  RenameWrites writes;
  writes.namedFiles = {{L"P\\Work\\Home.adr", L"P\\Work\\Work.adr"}};
  writes.ownSettings = {{L"P\\Work\\Opera6.ini", "own"}};
  writes.otherSettings = {{L"P\\Kid\\Opera6.ini", "kid"}, {L"Opera6.ini", "install"}};
  writes.buttonFile = RenameWrites::Rename{L"B\\Home_buttons.ini", L"B\\Work_buttons.ini"};
  writes.buttonList = RenameWrites::Write{L"P\\Work\\button.dat", "list"};
  writes.registry = {L"Profiles.ini", "registry"};
  writes.shortcuts = {{L"D\\Home.lnk", L"D\\Work.lnk", {L"Opera.exe", L"\"w\"", L""}},
                      {L"D\\Home mail.lnk", L"D\\Home mail.lnk", {L"Opera.exe", L"-mail \"w\"", L""}}};
  const files::Plan steps = RenameSteps(plan, writes, {L"folder", L"named", L"settings", L"others", L"buttons", L"list",
                                                        L"registry", L"links"});
  EXPECT_EQ(steps.onFailure, files::OnFailure::PutBack);
  EXPECT_EQ(Lines(steps), (std::vector<std::wstring>{
                              L"folder: move P\\Home -> P\\Work",
                              L"named: move P\\Work\\Home.adr -> P\\Work\\Work.adr",
                              L"settings: write P\\Work\\Opera6.ini (own)",
                              L"others: write P\\Kid\\Opera6.ini (kid)",
                              L"others: write Opera6.ini (install)",
                              L"buttons: move B\\Home_buttons.ini -> B\\Work_buttons.ini",
                              L"list: write P\\Work\\button.dat (list)",
                              L"registry: write Profiles.ini (registry)",
                              L"links: move D\\Home.lnk -> D\\Work.lnk",
                              L"links: link D\\Work.lnk \"w\"",
                              L"links: link D\\Home mail.lnk -mail \"w\"",
                          }));
  // Without a button file, a list to change or shortcuts: the folder, the files and the registry.
  RenameWrites least;
  least.registry = {L"Profiles.ini", "r"};
  EXPECT_EQ(Lines(RenameSteps(plan, least, {L"f", L"n", L"s", L"o", L"b", L"l", L"r", L"k"})),
            (std::vector<std::wstring>{L"f: move P\\Home -> P\\Work", L"r: write Profiles.ini (r)"}));
}

TEST(Plans, AHandOverMovesWhatIsThereThenRepointsItsUsers) {
  HandOverPlan plan;
  plan.items = {{L"H\\Home.adr", L"K\\Home.adr", L"Kid", {L"Kid", L"Pal"}},
                {L"H\\Mail", L"K\\Mail (Home)", L"Kid", {L"Kid"}},
                {L"H\\gone.txt", L"P\\gone.txt", L"Pal", {L"Pal"}}};
  const std::vector<ProfileUse> uses = {{L"Kid", L"K", L"K\\Opera6.ini", {}}, {L"Pal", L"P", L"P\\Opera6.ini", {}},
                                        {L"Opera", L"I", L"I\\Opera6.ini", {}}};
  const files::Plan steps = HandOverSteps(plan, {true, true, false}, uses, {std::string("kid"), std::string("pal"), std::nullopt});
  EXPECT_EQ(steps.onFailure, files::OnFailure::PutBack);
  EXPECT_EQ(Lines(steps), (std::vector<std::wstring>{
                              L"H\\Home.adr: move H\\Home.adr -> K\\Home.adr",
                              L"H\\Mail: move H\\Mail -> K\\Mail (Home)",
                              L"K\\Opera6.ini: write K\\Opera6.ini (kid)",
                              L"P\\Opera6.ini: write P\\Opera6.ini (pal)",
                          }));
}

}  // namespace
