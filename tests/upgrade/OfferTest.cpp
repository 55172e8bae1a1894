// Which folders of Profiles the update dialog lists, which it ticks at the start and the note
// beside the others, from what each folder holds.
#include <gtest/gtest.h>

#include "upgrade/Offer.h"

using namespace kestrune::upgrade;

namespace {

// Feeds a table of folder descriptions to OfferFolder and compares the three parts of each answer:
// listed, ticked and note. The facts are written out by hand, so the test creates no folders.
TEST(UpdateOffer, TicksOnlyUnregisteredFoldersThatHoldAProfile) {
  const FolderItem notes{L"notes.txt", false}, ideas{L"Ideas", true};
  struct Case {
    const char* what;
    // Filled by position: hidden, registered, name usable for a profile, then the entries.
    // Swapping two of the flags would still compile.
    FolderFacts facts;
    bool listed, ticked;
    // In these rows a listed folder without a tick has a note giving the reason; ticked and
    // unlisted ones have None.
    Note note;
  };
  // Some rows fix which fact wins. Hidden beats registered: {true, true, true, Opera6.ini} is
  // unlisted and has no note. Registered beats the contents: an empty registered folder gets
  // Registered, not NotAProfile. A refused name beats the Opera.ini inside.
  const Case cases[] = {
      {"an earlier edition's folder: its Opera.ini", {false, false, true, {{L"Opera.ini", false}, notes}}, true, true,
       Note::None},
      {"this edition's settings file, not registered", {false, false, true, {{L"Opera6.ini", false}}}, true, true,
       Note::None},
      {"a registered profile is complete", {false, true, true, {{L"Opera.ini", false}, {L"Work.adr", false}}}, true,
       false, Note::Registered},
      {"a registered profile whose folder is empty", {false, true, true, {}}, true, false, Note::Registered},
      {"a folder of the user's own notes", {false, false, true, {notes, ideas, {L"todo.ini", false}}}, true, false,
       Note::NotAProfile},
      {"an empty folder", {false, false, true, {}}, true, false, Note::NotAProfile},
      {"only bookmarks", {false, false, true, {notes, {L"Home.adr", false}}}, true, true, Note::None},
      {"only bookmarks, in capitals", {false, false, true, {{L"HOME.ADR", false}}}, true, true, Note::None},
      {"only a Mail folder", {false, false, true, {{L"Mail", true}}}, true, true, Note::None},
      {"a mail folder in other letters", {false, false, true, {{L"mAIL", true}}}, true, true, Note::None},
      {"a Mail file is no mail folder", {false, false, true, {{L"Mail", false}, notes}}, true, false, Note::NotAProfile},
      {"a folder named like a settings file", {false, false, true, {{L"Opera.ini", true}, {L"Opera6.ini", true}}}, true,
       false, Note::NotAProfile},
      {"a folder named like bookmarks", {false, false, true, {{L"Old.adr", true}}}, true, false, Note::NotAProfile},
      {"names that only start or end alike",
       {false, false, true, {{L"Opera.ini.bak", false}, {L"old Opera6.ini", false}, {L"Home.adr.txt", false},
                             {L"Mailbox", true}, {L"adr", false}}},
       true, false, Note::NotAProfile},
      {"a hidden folder holding a profile stays out", {true, false, true, {{L"Opera.ini", false}}}, false, false,
       Note::None},
      {"a hidden registered folder stays out", {true, true, true, {{L"Opera6.ini", false}}}, false, false, Note::None},
      {"a name that cannot be a profile's", {false, false, false, {{L"Opera.ini", false}}}, true, false,
       Note::NameRefused},
  };
  for (const Case& c : cases) {
    // The expectations are shared by all rows, so the trace tells which row failed.
    SCOPED_TRACE(c.what);
    const Offer offer = OfferFolder(c.facts);
    EXPECT_EQ(offer.listed, c.listed);
    EXPECT_EQ(offer.ticked, c.ticked);
    EXPECT_EQ(offer.note, c.note);
  }
}

}  // namespace
