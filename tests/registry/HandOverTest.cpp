// What a deleted profile hands over to the profiles that use files and folders inside it.
#include <gtest/gtest.h>

#include <set>

#include "registry/HandOver.h"

using namespace kestrune;
using namespace kestrune::registry;

namespace {

// Builds the settings files of profiles in memory, plans what a deleted profile hands over to
// them, and checks both the planned moves and the edited texts. Fixture::Add parses a text and
// records its references into kHome; PlanHandOver works from those records, and Fixture::Edited
// makes the plan's edits in the same documents. An edit names its document by index, so the order
// of the Add calls ties plan, uses and documents together. Which files exist is answered by a
// lambda that each test passes in.
const std::wstring kBase = L"C:\\Opera";
const std::wstring kHome = L"C:\\Opera\\Profiles\\Home";
const std::wstring kKid = L"C:\\Opera\\Profiles\\Kid";
const std::wstring kPal = L"C:\\Opera\\Profiles\\Pal";

struct Fixture {
  std::vector<ini::Document> docs;
  std::vector<ProfileUse> uses;
  void Add(const std::wstring& name, const std::wstring& folder, const std::string& text) {
    // The document goes in first because the references are read from docs.back(). Both vectors
    // grow by one for each call, so an edit's `use` index picks the right document.
    docs.emplace_back(text, ini::Latin1Charset());
    uses.push_back({name, folder, folder + L"\\Opera6.ini", ReferencesInto(docs.back(), kHome, kBase, nullptr)});
  }
  // The documents with the plan's edits made.
  std::vector<std::string> Edited(const HandOverPlan& plan) {
    // The edits change docs in place, and each must report None, or the texts compared afterwards
    // would mean nothing.
    for (const HandOverEdit& e : plan.edits) EXPECT_EQ(docs[e.use].SetAt(e.at, e.value), ini::EditError::None);
    std::vector<std::string> out;
    for (const ini::Document& d : docs) out.push_back(d.bytes());
    return out;
  }
};

TEST(HandOver, EachItemGoesToItsFirstUserAndEveryUserFollowsIt) {
  Fixture f;
  // Kid refers to Home by an absolute path, a folder with a closing backslash, a lower-case path
  // with forward slashes, and a path relative to kBase. Its Opera Directory names its own folder
  // and must stay untouched.
  f.Add(L"Kid", kKid,
        "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Home\\Home.adr\r\nOpera Directory=C:\\Opera\\Profiles\\Kid\r\n"
        "[Mail]\r\nMail Root Directory=C:\\Opera\\Profiles\\Home\\Mail\\\r\nStore=c:/opera/profiles/home/mail/store\r\n"
        "[MailBox]\r\nAddressFile=Profiles\\Home\\Contacts.adr\r\n");
  // Pal names the bookmarks in other letter case, a page as a file URL with an escaped space, and
  // the Home folder itself.
  f.Add(L"Pal", kPal,
        "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\HOME\\home.adr\r\n"
        "Personal Start Page=file:///C:/Opera/Profiles/Home/My%20Start.html\r\nWorking=C:\\Opera\\Profiles\\Home\r\n");
  // Kid has contacts of its own, and a copy named after Home already.
  const std::set<std::wstring> present = {kKid + L"\\Contacts.adr", kKid + L"\\Contacts (Home).adr"};
  const HandOverPlan plan = PlanHandOver(kHome, L"Home", f.uses, kBase, [&](const std::wstring& p) { return present.count(p) > 0; });

  // Seven references make four items: both spellings of Home.adr are one file, Store lies inside
  // the Mail folder, and Pal's bare folder is no item.
  ASSERT_EQ(plan.items.size(), 4u);
  const struct {
    const wchar_t *from, *to, *receiver;
    std::vector<std::wstring> users;
  } expected[] = {
      {L"C:\\Opera\\Profiles\\Home\\Home.adr", L"C:\\Opera\\Profiles\\Kid\\Home.adr", L"Kid", {L"Kid", L"Pal"}},
      {L"C:\\Opera\\Profiles\\Home\\Mail", L"C:\\Opera\\Profiles\\Kid\\Mail", L"Kid", {L"Kid"}},
      {L"C:\\Opera\\Profiles\\Home\\Contacts.adr", L"C:\\Opera\\Profiles\\Kid\\Contacts (Home 2).adr", L"Kid", {L"Kid"}},
      {L"C:\\Opera\\Profiles\\Home\\My Start.html", L"C:\\Opera\\Profiles\\Pal\\My Start.html", L"Pal", {L"Pal"}},
  };
  for (size_t i = 0; i < plan.items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan.items[i].from, expected[i].from);
    EXPECT_EQ(plan.items[i].to, expected[i].to);
    EXPECT_EQ(plan.items[i].receiver, expected[i].receiver);
    EXPECT_EQ(plan.items[i].users, expected[i].users);
  }
  const std::vector<std::string> edited = f.Edited(plan);
  // Each value keeps its form: the relative path stays relative, the closing backslash stays, and
  // Store keeps its own "/store" after the new folder.
  EXPECT_EQ(edited[0],
            "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Kid\\Home.adr\r\nOpera Directory=C:\\Opera\\Profiles\\Kid\r\n"
            "[Mail]\r\nMail Root Directory=C:\\Opera\\Profiles\\Kid\\Mail\\\r\nStore=C:\\Opera\\Profiles\\Kid\\Mail/store\r\n"
            "[MailBox]\r\nAddressFile=Profiles\\Kid\\Contacts (Home 2).adr\r\n");
  // The second user of the bookmarks follows them to Kid; the folder itself becomes its own.
  EXPECT_EQ(edited[1],
            "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Kid\\Home.adr\r\n"
            "Personal Start Page=file:///C:/Opera/Profiles/Pal/My%20Start.html\r\nWorking=C:\\Opera\\Profiles\\Pal\r\n");
}

TEST(HandOver, NothingSharedPlansNothing) {
  Fixture f;
  // Home2 begins with the same letters as Home but is another folder, so a plain prefix comparison
  // would wrongly match it.
  f.Add(L"Kid", kKid, "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Home2\\Home.adr\r\n");
  f.Add(L"Opera", kBase, "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Opera6.adr\r\n");
  const HandOverPlan plan = PlanHandOver(kHome, L"Home", f.uses, kBase, [](const std::wstring&) { return false; });
  EXPECT_TRUE(plan.empty());
  EXPECT_TRUE(plan.items.empty());
}

// Two items whose names would meet in one receiver's folder get names of their own.
TEST(HandOver, ItemsOfOneNameDoNotMeet) {
  Fixture f;
  f.Add(L"Kid", kKid,
        "[A]\r\nx=C:\\Opera\\Profiles\\Home\\notes.txt\r\n[B]\r\ny=C:\\Opera\\Profiles\\Home\\notes.txt\\..\\NOTES.TXT\r\n"
        "[C]\r\nz=C:\\Opera\\Profiles\\Home\\notes (Home).txt\r\n");
  const HandOverPlan plan = PlanHandOver(kHome, L"Home", f.uses, kBase,
                                         [](const std::wstring& p) { return p == kKid + L"\\notes.txt"; });
  // The ".." in y resolves to the file x names, so these two share one item.
  ASSERT_EQ(plan.items.size(), 2u);
  // Kid's notes.txt is taken, so the first item becomes "notes (Home).txt". The second has that
  // very name; it is free on the disk but promised already, so it gains another "(Home)".
  EXPECT_EQ(plan.items[0].to, kKid + L"\\notes (Home).txt");
  EXPECT_EQ(plan.items[1].to, kKid + L"\\notes (Home) (Home).txt");
  // Each of the three references is edited, though two of them follow the same item.
  EXPECT_EQ(plan.edits.size(), 3u);
}

}  // namespace
