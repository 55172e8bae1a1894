// The actions that change several files as plans: which steps, in which order, under which
// policy.
#include <gtest/gtest.h>

#include <set>

#include "../creation/DocumentSettings.h"
#include "creation/CreationPlan.h"
#include "registry/HandOver.h"
#include "registry/Rename.h"
#include "toolbar/ToolbarPlan.h"
#include "upgrade/UpgradePlan.h"

using namespace kestrune;
using namespace kestrune::registry;
using Kind = files::Step::Kind;

namespace {

// Checks the plans for renaming, handing over, deleting, creating, applying a toolbar and
// upgrading, without carrying out a step. Each test fills in a request by hand, has the plan
// built, and compares it as text: Lines turns each step into one line, with the word for its kind
// from KindName, so order, labels and paths are checked together. The failure policy is not part
// of that text and is compared on its own. Nor are the bytes of a stage, so tests parse those
// again and ask for single keys.
const wchar_t* KindName(Kind kind) {
  switch (kind) {
    case Kind::MakeFolder: return L"folder ";
    case Kind::Move: return L"move ";
    case Kind::Replace: return L"write ";
    case Kind::TextCopy: return L"text copy ";
    case Kind::ByteCopy: return L"byte copy ";
    case Kind::ExtendList: return L"extend ";
    case Kind::Stage: return L"stage ";
    case Kind::Flush: return L"flush ";
    case Kind::SaveShortcut: return L"link ";
    case Kind::Recycle: return L"recycle ";
  }
  return L"? ";
}

// One line per step: its label, kind and paths (and what a write holds, unless `withBytes` is off).
std::vector<std::wstring> Lines(const files::Plan& plan, bool withBytes = true) {
  // A step's source is shown only when it has one, so "a -> b" marks a move or copy and a lone
  // path a step with just a target. The bytes appear for Replace alone; two stages of one file
  // give equal lines whatever they hold.
  std::vector<std::wstring> out;
  for (const files::Step& s : plan.steps) {
    out.push_back(s.label + L": " + KindName(s.kind) + (s.from.empty() ? L"" : s.from + L" -> ") + s.path +
                  (s.kind == Kind::Replace && withBytes ? L" (" + std::wstring(s.bytes.begin(), s.bytes.end()) + L")" : L"") +
                  (s.kind == Kind::ExtendList ? L" + " + s.entry : L"") +
                  (s.kind == Kind::SaveShortcut ? L" " + s.shortcut.arguments : L"") +
                  (s.durability == files::Durability::Lazy ? L" (lazy)" : L""));
  }
  return out;
}

TEST(Plans, ARenameMovesFirstWritesThenAndTheShortcutsLast) {
  RenamePlan plan{L"Home", L"Work", L"P\\Home", L"P\\Work", L"B", L"C:\\Opera", {L".adr"}};
  RenameWrites writes;
  // These paths lie in P\Work already, because the folder has moved by the time the files in it
  // are renamed or written. With P\Home they would name places that are gone.
  writes.namedFiles = {{L"P\\Work\\Home.adr", L"P\\Work\\Work.adr"}};
  writes.ownSettings = {{L"P\\Work\\Opera6.ini", "own"}};
  writes.otherSettings = {{L"P\\Kid\\Opera6.ini", "kid"}, {L"Opera6.ini", "install"}};
  writes.buttonFile = RenameWrites::Rename{L"B\\Home_buttons.ini", L"B\\Work_buttons.ini"};
  writes.buttonList = RenameWrites::Write{L"P\\Work\\button.dat", "list"};
  writes.registry = {L"Profiles.ini", "registry"};
  // The first shortcut changes its name and its content, the second its content alone: its old and
  // new paths are equal.
  writes.shortcuts = {{L"D\\Home.lnk", L"D\\Work.lnk", {L"Opera.exe", L"\"w\"", L""}},
                      {L"D\\Home mail.lnk", L"D\\Home mail.lnk", {L"Opera.exe", L"-mail \"w\"", L""}}};
  // The labels are given in the order of the phases, so a label in the wrong place below shows
  // which phase a step was taken from.
  const files::Plan steps = RenameSteps(plan, writes, {L"folder", L"named", L"settings", L"others", L"buttons", L"list",
                                                        L"registry", L"links"});
  EXPECT_EQ(steps.onFailure, files::OnFailure::PutBack);
  // The registry is written after the files it leads to, and the shortcuts follow. A renamed
  // shortcut takes two steps, a move and then a save at the new path; the one that keeps its name
  // is just saved.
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
  // Empty lists and unset optionals add no steps, which leaves the folder's move and the registry.
  least.registry = {L"Profiles.ini", "r"};
  EXPECT_EQ(Lines(RenameSteps(plan, least, {L"f", L"n", L"s", L"o", L"b", L"l", L"r", L"k"})),
            (std::vector<std::wstring>{L"f: move P\\Home -> P\\Work", L"r: write Profiles.ini (r)"}));
}

TEST(Plans, AHandOverMovesWhatIsThereThenRepointsItsUsers) {
  HandOverPlan plan;
  // The receiver of an item decides where it goes, and the users are those whose settings name it:
  // Home.adr moves to Kid, but Pal refers to it too.
  plan.items = {{L"H\\Home.adr", L"K\\Home.adr", L"Kid", {L"Kid", L"Pal"}},
                {L"H\\Mail", L"K\\Mail (Home)", L"Kid", {L"Kid"}},
                {L"H\\gone.txt", L"P\\gone.txt", L"Pal", {L"Pal"}}};
  // Opera uses none of the items. It stands here to show that a profile without new text gets no
  // write.
  const std::vector<ProfileUse> uses = {{L"Kid", L"K", L"K\\Opera6.ini", {}}, {L"Pal", L"P", L"P\\Opera6.ini", {}},
                                        {L"Opera", L"I", L"I\\Opera6.ini", {}}};
  // The flags run parallel to the items and the texts to the uses. The third flag is false, so
  // gone.txt is not moved, yet Pal's settings are still written; the third text is nullopt, so
  // Opera's file is left alone.
  const files::Plan steps = HandOverSteps(plan, {true, true, false}, uses, {std::string("kid"), std::string("pal"), std::nullopt});
  EXPECT_EQ(steps.onFailure, files::OnFailure::PutBack);
  // The moves come before the writes, so no settings file points at a place before its file has
  // arrived there. A move is labelled with its source here, a write with its target.
  EXPECT_EQ(Lines(steps), (std::vector<std::wstring>{
                              L"H\\Home.adr: move H\\Home.adr -> K\\Home.adr",
                              L"H\\Mail: move H\\Mail -> K\\Mail (Home)",
                              L"K\\Opera6.ini: write K\\Opera6.ini (kid)",
                              L"P\\Opera6.ini: write P\\Opera6.ini (pal)",
                          }));
  // The deletion: the hand-over, then the registry without the entry, then the folder; all put
  // back when the folder stays.
  const files::Plan deletion = DeletionSteps(steps, L"Profiles.ini", std::string("r"), L"H");
  EXPECT_EQ(deletion.onFailure, files::OnFailure::PutBack);
  // The expected list starts from the hand-over's own lines, so the deletion must keep those steps
  // unchanged and in front.
  std::vector<std::wstring> expected = Lines(steps);
  expected.push_back(L"Profiles.ini: write Profiles.ini (r)");
  expected.push_back(L"H: recycle H");
  EXPECT_EQ(Lines(deletion), expected);
  // With nothing handed over and no new registry text, recycling the folder is all that remains.
  EXPECT_EQ(Lines(DeletionSteps({}, L"Profiles.ini", std::nullopt, L"H")), std::vector<std::wstring>{L"H: recycle H"});
}

// A new profile Work from an install in C:\O, over a disk that holds `present`.
struct CreationCase {
  // A plain entry is a file and an entry with a closing backslash is a folder: "C:\X\" answers
  // folderExists for "C:\X" but not fileExists.
  std::set<std::wstring> present;
  creation::CreationRequest request;
  // Returns the settings as the nth stage holds them, counting from 0. The kind is tested before
  // nth is counted down, so other steps do not count. With fewer stages the result is an empty
  // document, in which Get yields the given default.
  ini::Document Staged(const files::Plan& plan, size_t nth) const {
    for (const files::Step& s : plan.steps)
      if (s.kind == Kind::Stage && nth-- == 0) return ini::Document(s.bytes, ini::Latin1Charset());
    return ini::Document(ini::Latin1Charset());
  }
  files::Plan Plan() const {
    // The lambdas read `present` through `this` when they are called, so a test may change the set
    // after Work() and before Plan().
    creation::DiskFacts facts;
    facts.fileExists = [this](const std::wstring& p) { return present.count(p) > 0; };
    facts.folderExists = [this](const std::wstring& p) { return present.count(p + L"\\") > 0; };
    facts.longPath = [](const std::wstring& p) { return p; };
    return creation::CreationSteps(request, ini::Latin1Charset(), facts);
  }
};

CreationCase Work() {
  CreationCase c;
  // The install's settings are the source of the values that creation copies from, such as the
  // button set, the bookmarks and the window setup.
  const kestrune::testing::DocumentSettings install(
      "[INSTALL]\r\nMAINDIR=C:\\O\r\n[User Prefs]\r\nButton Directory=C:\\O\\Buttons\r\nButton Set=standard.ini\r\n"
      "Hot List File Ver2=C:\\O\\Opera6.adr\r\nWindows Storage File=C:\\O\\Opera6.win\r\n");
  creation::CreationRequest& r = c.request;
  r.source = creation::ReadTableA(install, false, ini::Latin1Charset());
  r.choices.name = L"Work";
  r.choices.date = L"1/2/2027";
  r.choices.contacts = creation::Contacts::CopyCurrent;
  // The paths are worked out from the source values and the name, so r.source must be filled in
  // before this.
  r.paths = creation::PathsFor(r.source, L"Work");
  r.copyWindowSetup = r.copyIm = r.copyAdPrefs = true;
  r.shortcut = {{L"D\\Work.lnk", {L"C:\\O\\Opera.exe", L"\"C:\\O\\Profiles\\Work\\Opera6.ini\"", L"C:\\O"}}};
  r.registryPath = L"C:\\O\\Profiles.ini";
  r.registryBytes = "registry";
  // Each file that the plan below copies is listed here. Taking one out removes its copy from the
  // plan, which the bare case relies on.
  c.present = {L"C:\\O\\Buttons\\standard.ini", L"C:\\O\\button.dat", L"C:\\O\\Contacts.adr", L"C:\\O\\Opera6.adr",
               L"C:\\O\\Opera6.win", L"C:\\O\\im.ini", L"C:\\O\\adprefs.ini"};
  return c;
}

TEST(Plans, ACreationCopiesAndStagesItsSettingsInTurnAndRegistersLast) {
  const CreationCase c = Work();
  const files::Plan plan = c.Plan();
  // Unlike a rename, a creation that fails part way keeps the steps that are done.
  EXPECT_EQ(plan.onFailure, files::OnFailure::KeepDone);
  const std::wstring p = L"C:\\O\\Profiles\\Work", ini = p + L"\\Opera6.ini";
  // The stages give the same line each time, so the list below checks their number and places, and
  // the Staged calls check what they hold.
  const std::wstring stage = ini + L": stage " + ini;
  // A stage stands between one copy and the next as the settings grow, except between im.ini and
  // adprefs.ini. One flush follows the last copy, before the shortcut that names the settings file
  // and the registry entry that makes the profile known. The registry's bytes are left out of the
  // text here, but its lazy mark stays.
  EXPECT_EQ(Lines(plan, false), (std::vector<std::wstring>{
                                    L"C:\\O\\Profiles: folder C:\\O\\Profiles",
                                    p + L": folder " + p,
                                    stage,
                                    L"C:\\O\\Buttons\\Work_buttons.ini: text copy C:\\O\\Buttons\\standard.ini -> C:\\O\\Buttons\\Work_buttons.ini",
                                    stage,
                                    p + L"\\button.dat: extend C:\\O\\button.dat -> " + p + L"\\button.dat + C:\\O\\Buttons\\Work_buttons.ini",
                                    stage,
                                    p + L"\\Contacts.adr: text copy C:\\O\\Contacts.adr -> " + p + L"\\Contacts.adr",
                                    stage,
                                    p + L"\\Work.adr: text copy C:\\O\\Opera6.adr -> " + p + L"\\Work.adr",
                                    stage,
                                    p + L"\\Work.win: byte copy C:\\O\\Opera6.win -> " + p + L"\\Work.win",
                                    stage,
                                    p + L"\\im.ini: text copy C:\\O\\im.ini -> " + p + L"\\im.ini",
                                    p + L"\\adprefs.ini: text copy C:\\O\\adprefs.ini -> " + p + L"\\adprefs.ini",
                                    ini + L": flush " + ini,
                                    L"D\\Work.lnk: link D\\Work.lnk \"" + ini + L"\"",
                                    L"C:\\O\\Profiles.ini: write C:\\O\\Profiles.ini (lazy)",
                                }));
  // Each stage holds what was written before the step after it: the title comes with the button
  // set, the copied contact list is named only once it is copied, the window setup likewise.
  EXPECT_EQ(c.Staged(plan, 0).Get(L"User Prefs", L"Title", L"-"), L"-");
  // Stage 1 comes after the copy of the button file, stage 3 after Contacts.adr and stage 5 after
  // Work.win. Each pair of checks looks at the stages on either side of a copy, to show that the
  // key appears with it and not earlier.
  EXPECT_EQ(c.Staged(plan, 1).Get(L"User Prefs", L"Title", L"-"), L"Opera - Work");
  EXPECT_EQ(c.Staged(plan, 1).Get(L"User Prefs", L"Button Set", L"-"), L"Work_buttons.ini");
  EXPECT_EQ(c.Staged(plan, 2).Get(L"MailBox", L"AddressFile", L"-"), L"-");
  EXPECT_EQ(c.Staged(plan, 3).Get(L"MailBox", L"AddressFile", L"-"), p + L"\\Contacts.adr");
  EXPECT_EQ(c.Staged(plan, 4).Get(L"User Prefs", L"Windows Storage File", L"-"), L"-");
  EXPECT_EQ(c.Staged(plan, 5).Get(L"User Prefs", L"Windows Storage File", L"-"), p + L"\\Work.win");

  // What is not on the disk is not copied, and the settings say so; a shared button file and no
  // shortcut: the button list is copied as it is.
  CreationCase bare = Work();
  // This replaces the whole set, so the sources for the button file, contacts, window setup,
  // im.ini and adprefs.ini are gone.
  bare.present = {L"C:\\O\\button.dat"};
  // Without a button file of its own the profile has no entry to add to the list, so the list is a
  // text copy instead of an extension.
  bare.request.choices.newButtonFile = false;
  // A blank bookmark list is written from a fixed text and needs no source on the disk.
  bare.request.choices.bookmarks = creation::Bookmarks::NewBlank;
  bare.request.shortcut.reset();
  const files::Plan least = bare.Plan();
  // There are still six stages: a copy that drops out leaves its stage in place, which is why two
  // stand side by side twice. Stage 5 therefore remains the last one.
  EXPECT_EQ(Lines(least), (std::vector<std::wstring>{
                              L"C:\\O\\Profiles: folder C:\\O\\Profiles",
                              p + L": folder " + p,
                              stage,
                              stage,
                              p + L"\\button.dat: text copy C:\\O\\button.dat -> " + p + L"\\button.dat",
                              stage,
                              stage,
                              p + L"\\Work.adr: write " + p + L"\\Work.adr (Opera Hotlist version 2.0\r\n)",
                              stage,
                              ini + L": flush " + ini,
                              L"C:\\O\\Profiles.ini: write C:\\O\\Profiles.ini (registry) (lazy)",
                          }));
  EXPECT_EQ(bare.Staged(least, 5).Get(L"MailBox", L"AddressFile", L"-"), L"-");
  EXPECT_EQ(bare.Staged(least, 5).Get(L"User Prefs", L"Windows Storage File", L"-"), L"-");
}

TEST(Plans, ACopyAllFromAProfileTakesTheFilesItsValuesNameAlong) {
  CreationCase c = Work();
  // Neither gone.png nor Home.adr is in the set, so a value that names a missing file is covered
  // as well.
  c.present = {L"C:\\O\\P\\Home\\notes.txt", L"C:\\O\\P\\Home\\downloads\\"};
  creation::CreationRequest& r = c.request;
  r.copyAll = true;
  r.copyFromDir = L"C:\\O\\P\\Home";
  // The text mixes line ends on purpose: a lone CR after the notes path and lone LFs elsewhere.
  // The loop over the last stage checks that they all come out as CR LF.
  r.copiedSettings =
      "[User Prefs]\nTitle=Home\nNotes=C:\\O\\P\\Home\\notes.txt\r"
      "Download Directory=C:\\O\\P\\Home\\downloads\nSplash image=C:\\O\\P\\Home\\gone.png\n"
      "Hot List File Ver2=C:\\O\\P\\Home\\Home.adr\n";
  // With the same bookmarks kept, the new profile goes on using the list in the old folder, so
  // that path must not be moved like the others.
  r.choices.bookmarks = creation::Bookmarks::UseSame;
  r.source.rows[54] = L"C:\\O\\P\\Home\\Home.adr";
  r.shortcut.reset();
  const files::Plan plan = c.Plan();
  const std::wstring p = L"C:\\O\\Profiles\\Work";
  std::vector<std::wstring> follows;
  // Picks the lines that name the old folder or the new downloads folder, as the rest belong to
  // the creation test above. Had Home.adr or gone.png been copied, it would show up here.
  for (const std::wstring& line : Lines(plan, false))
    if (line.find(L"C:\\O\\P\\Home") != std::wstring::npos || line.find(p + L"\\downloads") != std::wstring::npos)
      follows.push_back(line);
  // The named file is copied and the folder made empty; a file that is not there is left alone.
  EXPECT_EQ(follows, (std::vector<std::wstring>{
                         p + L"\\notes.txt: byte copy C:\\O\\P\\Home\\notes.txt -> " + p + L"\\notes.txt",
                         p + L"\\downloads: folder " + p + L"\\downloads",
                     }));
  // The last stage, which the flush writes: the copy's text with CR LF, its values moved, and the
  // keys creation wrote itself as chosen (the same bookmarks).
  const files::Step* last = nullptr;
  // The pointer leads into plan.steps, so the plan must stay alive and unchanged while `last` is
  // in use.
  for (const files::Step& s : plan.steps)
    if (s.kind == Kind::Stage) last = &s;
  ASSERT_NE(last, nullptr);
  // Stops at the next CR or LF and expects the pair to begin there, then skips both characters.
  // With a pair at 12 the search goes on from 14; a lone LF at 12 fails the comparison.
  for (size_t at = 0; (at = last->bytes.find_first_of("\r\n", at)) != std::string::npos; at += 2)
    EXPECT_EQ(last->bytes.compare(at, 2, "\r\n"), 0) << "a line end that is not CR LF at " << at;
  const ini::Document doc(last->bytes, ini::Latin1Charset());
  EXPECT_EQ(doc.Get(L"User Prefs", L"Notes", L""), p + L"\\notes.txt");
  // The value moves to the new folder although the file was not there to copy: a value is
  // rewritten by the folder it names, whether or not the file exists.
  EXPECT_EQ(doc.Get(L"User Prefs", L"Splash image", L""), p + L"\\gone.png");
  // The choice of the same bookmarks outweighs the move, so this path into the old folder stays as
  // it was.
  EXPECT_EQ(doc.Get(L"User Prefs", L"Hot List File Ver2", L""), L"C:\\O\\P\\Home\\Home.adr");
  // Creation's own title replaces the copied "Home".
  EXPECT_EQ(doc.Get(L"User Prefs", L"Title", L""), L"Opera - Work");
  EXPECT_EQ(plan.steps.back().kind, Kind::Replace);
}

TEST(Plans, AToolbarApplyOnASharedFileCopiesItNamesItListsItAndWritesTheSetsLast) {
  toolbar::ToolbarRequest r;
  r.buttonFile = L"B\\standard.ini";
  // The text has lone LFs and no closing line end, and a section the toolbar does not deal with.
  // The two plans below treat these line ends differently.
  r.buttonBytes = "[Main Button Bar]\nButton 0=0;1;10032;0\nButton 1=0;1;10031;2\n[Other]\nKeep=this";
  r.buttonNames = {L"Back", L"Open"};
  // Only Open is kept, so Back must vanish and Open must move up from Button 1 to Button 0.
  r.sets.simple = {toolbar::ButtonItem{L"Open", L"2", 10031}};
  // In order: the file to make, the name the settings get, the settings file with its present
  // text, the button list, and the entry to add to it.
  toolbar::ToolbarRequest::Own own{L"B\\Work_buttons.ini", L"Work_buttons.ini",
                                   std::make_pair(std::wstring(L"P\\Opera6.ini"), std::string("[User Prefs]\r\nButton Set=standard.ini\r\n")),
                                   std::wstring(L"P\\button.dat"), L"B\\Work_buttons.ini"};
  r.own = own;
  const files::Plan plan = toolbar::ToolbarSteps(r, ini::Latin1Charset());
  EXPECT_EQ(plan.onFailure, files::OnFailure::KeepDone);
  // The settings name the new file only once it has been copied, so stopping after any step leaves
  // them pointing at a file that exists. The list is extended from itself, being the profile's
  // own. The sets come last, in a text with CR LF and a closing line end, and the [Other] section
  // survives.
  EXPECT_EQ(Lines(plan), (std::vector<std::wstring>{
                             L"B\\Work_buttons.ini: text copy B\\standard.ini -> B\\Work_buttons.ini",
                             L"P\\Opera6.ini: write P\\Opera6.ini ([User Prefs]\r\nButton Set=Work_buttons.ini\r\n)",
                             L"P\\button.dat: extend P\\button.dat -> P\\button.dat + B\\Work_buttons.ini",
                             L"B\\Work_buttons.ini: write B\\Work_buttons.ini ([Main Button Bar]\r\nButton 0=0;1;10031;2\r\n"
                             L"[Other]\r\nKeep=this\r\n)",
                         }));
  // On its own file: the sets alone, into the file as it is.
  r.own.reset();
  r.buttonFile = L"B\\Work_buttons.ini";
  // No copy precedes the write here, so the file's lone LFs and its missing closing line end are
  // kept.
  EXPECT_EQ(Lines(toolbar::ToolbarSteps(r, ini::Latin1Charset())),
            (std::vector<std::wstring>{L"B\\Work_buttons.ini: write B\\Work_buttons.ini ([Main Button Bar]\n"
                                       L"Button 0=0;1;10031;2\n[Other]\nKeep=this)"}));
}

TEST(Plans, AnUpgradeWritesTheEarlierSettingsFileOnceAndOnlyWhenItChanges) {
  const kestrune::testing::DocumentSettings install(
      "[INSTALL]\r\nMAINDIR=C:\\O\r\n[User Prefs]\r\nCache Style File=C:\\O\\Styles\\cache.css\r\n");
  // The upgrade takes its values from the install's settings, here the style file that the earlier
  // profile lacks.
  const creation::SourceValues source = creation::ReadTableB(install);
  const files::Plan plan =
      upgrade::UpgradeSteps(L"P\\Old\\Opera.ini", "[User Prefs]\r\nKeep=this\r\n", source, L"1/2/2027", ini::Latin1Charset());
  EXPECT_EQ(plan.onFailure, files::OnFailure::KeepDone);
  // All the changes are gathered in one stage and written by one flush, so the file is replaced
  // once.
  EXPECT_EQ(Lines(plan, false), (std::vector<std::wstring>{L"P\\Old\\Opera.ini: stage P\\Old\\Opera.ini",
                                                           L"P\\Old\\Opera.ini: flush P\\Old\\Opera.ini"}));
  // The first step is the stage, and its bytes are the whole new file: the user's own key stays
  // and the install's value joins it.
  const ini::Document written(plan.steps[0].bytes, ini::Latin1Charset());
  EXPECT_EQ(written.Get(L"User Prefs", L"Keep", L""), L"this");
  EXPECT_EQ(written.Get(L"User Prefs", L"Cache Style File", L""), L"C:\\O\\Styles\\cache.css");
  // Brought up to date already: the file must still take a write, and is not written.
  EXPECT_EQ(Lines(upgrade::UpgradeSteps(L"P\\Old\\Opera.ini", plan.steps[0].bytes, source, L"1/2/2027", ini::Latin1Charset()), false),
            std::vector<std::wstring>{L"P\\Old\\Opera.ini: stage P\\Old\\Opera.ini"});
}

}  // namespace
