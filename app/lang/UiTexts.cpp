/*
 * Holds every built-in English text of the program in one table and builds a UiTexts from it by
 * asking a language file for each text, with the English as the fallback. The use of a row decides
 * where its text lands: in the captions or hints by control name, in a named member through
 * kFields, or at an index of a list through kLists. The font is settled first, from the language
 * file and an optional second source. The lists must have their full size before the walk over the
 * table, because rows store into them by index. MessageText and JoinMessage then read the finished
 * messages.
 */
#include "lang/UiTexts.h"

#include <stdexcept>

#include "about/Contact.h"
#include "platform/Error.h"

namespace kestrune::lang {

namespace {

// Used in three places that must agree: the Font row of the table, the starting face in
// LoadUiTexts and the last resort there when the face comes out empty. Changing it here changes
// all three.
const wchar_t kDefaultFace[] = L"MS Sans Serif";
// Decoration for the first and last of the about lines. It has no row in the table, so a language
// file cannot translate or replace it.
const wchar_t kFrameLine[] = L"****************";
// Built before the table, which points into it.
const std::wstring kNoOperaExe =
    std::wstring(L"I cannot find Opera.exe where it is expected please contact ") + contact::kSupportEmail + L" for help";

// One row per target, not per text: a key that serves several controls is repeated, as "0001" is
// for the three Apply buttons, and its English must be the same in each repeat. The last column
// counts only for ListEntry rows and is -1 elsewhere. For messages the index is the key minus 130
// ("0156" gives 26, "0378" gives 248) and for buttonNames the key minus 300. The index, not the
// place in the table, decides the slot. The size 8 and the character set 1 stand here as text and
// again as numbers in LoadUiTexts, so change them together.
const std::vector<UiTextEntry> kTable = {
    {L"Control", L"Font", kDefaultFace, TextUse::Font, L"fontName", -1},
    {L"Control", L"Size", L"8", TextUse::Font, L"fontSize", -1},
    {L"Control", L"Charset", L"1", TextUse::Font, L"fontCharset", -1},
    {L"Buttons", L"0001", L"Apply", TextUse::CaptionUnlessEmpty, L"btnApply", -1},
    {L"Buttons", L"0001", L"Apply", TextUse::CaptionUnlessEmpty, L"btnApplyBtns", -1},
    {L"Buttons", L"0001", L"Apply", TextUse::CaptionUnlessEmpty, L"btnApplyEdit", -1},
    {L"Buttons", L"0002", L"&Delete", TextUse::Caption, L"btnDelete", -1},
    {L"Buttons", L"0003", L"&Exit", TextUse::Caption, L"btnExit", -1},
    {L"Buttons", L"0003", L"&Exit", TextUse::Caption, L"btnExit2", -1},
    {L"Buttons", L"0003", L"&Exit", TextUse::Caption, L"btnExit3", -1},
    {L"Buttons", L"0004", L"&Add", TextUse::Caption, L"btnAdd", -1},
    {L"Buttons", L"0005", L"OK", TextUse::CaptionUnlessEmpty, L"btnOK", -1},
    {L"Buttons", L"0005", L"OK", TextUse::CaptionUnlessEmpty, L"btnOKEdit", -1},
    {L"Buttons", L"0006", L"&Remove", TextUse::Caption, L"btnRemove", -1},
    {L"Buttons", L"0007", L"&Cancel", TextUse::Field, L"cancelCaption", -1},
    {L"Buttons", L"0008", L"&Update", TextUse::Field, L"updateCaption", -1},
    {L"Buttons", L"0209", L"&Rename", TextUse::Caption, L"btnRename", -1},
    {L"Buttons", L"0330", L"&Start", TextUse::Caption, L"btnStart", -1},
    {L"Menu", L"0009", L"&File", TextUse::Caption, L"File1", -1},
    {L"Menu", L"0010", L"&Update...", TextUse::Caption, L"Update1", -1},
    {L"Menu", L"0011", L"Hide &Hints", TextUse::Caption, L"HideHints1", -1},
    {L"Menu", L"0012", L"Show &Hints", TextUse::Caption, L"ShowHints1", -1},
    {L"Menu", L"0013", L"&Exit", TextUse::Caption, L"Close1", -1},
    {L"Menu", L"0014", L"&Help", TextUse::Caption, L"Help1", -1},
    {L"Menu", L"0015", L"&About", TextUse::Caption, L"About1", -1},
    {L"Menu", L"0200", L"&Change Fonts...", TextUse::Caption, L"Fonts1", -1},
    {L"Menu", L"0206", L"Create Desktop &Shortcut", TextUse::Caption, L"Shortcut1", -1},
    {L"Menu", L"0211", L"&Rename Profile...", TextUse::Caption, L"Rename1", -1},
    {L"Menu", L"0332", L"Start &Browser", TextUse::Caption, L"Start1", -1},
    {L"Menu", L"0333", L"&Open Profile Folder", TextUse::Caption, L"OpenFolder1", -1},
    {L"Menu", L"0343", L"Bac&k Up Profile...", TextUse::Caption, L"BackUp1", -1},
    {L"Menu", L"0344", L"Res&tore Profile...", TextUse::Caption, L"Restore1", -1},
    {L"Tabs", L"0016", L"Manage &Profiles", TextUse::Caption, L"tabProfiles", -1},
    {L"Tabs", L"0017", L"Customi&ze Opera", TextUse::Caption, L"tabCustom", -1},
    {L"Tabs", L"0018", L"Customize &Toolbar", TextUse::Caption, L"tabButtons", -1},
    {L"Forms", L"0019", L"Kestrune", TextUse::Caption, L"frmProfile", -1},
    {L"Forms", L"0020", L"About Kestrune", TextUse::Field, L"aboutTitle", -1},
    {L"Forms", L"0021", L"Kestrune Update", TextUse::Field, L"updateTitle", -1},
    {L"Forms", L"0022", L"New Button Details", TextUse::Field, L"newButtonTitle", -1},
    {L"Forms", L"0207", L"Rename Profile", TextUse::Field, L"renameTitle", -1},
    {L"Forms", L"0345", L"Back Up Profile", TextUse::Field, L"backupTitle", -1},
    {L"Forms", L"0346", L"Restore Profile", TextUse::Field, L"restoreTitle", -1},
    {L"Strings", L"0023", L"Full Button Set", TextUse::Caption, L"lblFull", -1},
    {L"Strings", L"0024", L"Simple Button Set", TextUse::Caption, L"lblSimple", -1},
    {L"Strings", L"0025", L"Space After", TextUse::Caption, L"lblSpace", -1},
    {L"Strings", L"0026", L"Up/Down", TextUse::Caption, L"lblUp", -1},
    {L"ButtonHints", L"0027", L"Create the new Profile", TextUse::Hint, L"btnApply", -1},
    {L"ButtonHints", L"0028", L"Apply the changes for this Profiles toolbar", TextUse::Hint, L"btnApplyBtns", -1},
    {L"ButtonHints", L"0029", L"Apply changes to this Profile", TextUse::Hint, L"btnApplyEdit", -1},
    {L"ButtonHints", L"0030", L"Send selected Profile to the Recycle-Bin.", TextUse::Hint, L"btnDelete", -1},
    {L"ButtonHints", L"0031", L"Exit without making any new changes", TextUse::Hint, L"btnExit", -1},
    {L"ButtonHints", L"0031", L"Exit without making any new changes", TextUse::Hint, L"btnExit2", -1},
    {L"ButtonHints", L"0031", L"Exit without making any new changes", TextUse::Hint, L"btnExit3", -1},
    {L"ButtonHints", L"0032", L"Add a button to the toolbar", TextUse::Hint, L"btnAdd", -1},
    {L"ButtonHints", L"0033", L"Create the new Profile and exit", TextUse::Hint, L"btnOK", -1},
    {L"ButtonHints", L"0034", L"Apply changes to this Profile and exit", TextUse::Hint, L"btnOKEdit", -1},
    {L"ButtonHints", L"0035", L"Remove the selected button from the toolbar", TextUse::Hint, L"btnRemove", -1},
    {L"ButtonHints", L"0036", L"Reject", TextUse::Field, L"rejectHint", -1},
    {L"ButtonHints", L"0037", L"Accept", TextUse::Field, L"acceptHint", -1},
    {L"ButtonHints", L"0210", L"Give the selected Profile another name", TextUse::Hint, L"btnRename", -1},
    {L"ButtonHints", L"0331", L"Start the browser with the selected Profile, as its desktop shortcut does", TextUse::Hint, L"btnStart", -1},
    {L"Hints", L"0038", L"The name \"Opera\" refers to the default install", TextUse::Hint, L"ComboName", -1},
    {L"Hints", L"0039", L"This controls the space after the selected button", TextUse::Hint, L"spnSpace", -1},
    {L"Hints", L"0040", L"Move the button Up (Left) or Down (Right)", TextUse::Hint, L"SpinButton1", -1},
    {L"Hints", L"0041", L"Just copy enough information from the original setup to get the Profile up and running", TextUse::Hint, L"lblCopyEssential", -1},
    {L"Hints", L"0042", L"Copy all settings from the current configuration except \"E-mail\", \"Messaging Accounts\", \"Advertisment Preferences\" and \"Personal Information\".", TextUse::Hint, L"lblCopyAll", -1},
    {L"Hints", L"0043", L"Copy \"Personal Information\"", TextUse::Hint, L"lblPersonal", -1},
    {L"Hints", L"0044", L"Only if you have any :)", TextUse::Hint, L"lblAdPrefs", -1},
    {L"Hints", L"0045", L"Dont share the current E-mail accounts", TextUse::Hint, L"lblNewMail", -1},
    {L"Hints", L"0046", L"Share the current E-mail accounts. Any new accounts you set-up will also be shared.", TextUse::Hint, L"lblShareMail", -1},
    {L"Hints", L"0047", L"Use a seperate copy of the current bookmarks", TextUse::Hint, L"lblCopyCurrent", -1},
    {L"Hints", L"0048", L"Share the current bookmarks", TextUse::Hint, L"lblUseSame", -1},
    {L"Hints", L"0049", L"Start with an empty bookmarks file", TextUse::Hint, L"lblNewBlank", -1},
    {L"Hints", L"0050", L"Start with an empty contact list", TextUse::Hint, L"lblNewContacts", -1},
    {L"Hints", L"0051", L"Share the current contact list", TextUse::Hint, L"lblShareContacts", -1},
    {L"Hints", L"0052", L"Make a seperate copy of the current contact list", TextUse::Hint, L"lblContacts", -1},
    {L"Hints", L"0053", L"Copy the Instant Messaging account information from the existing setup", TextUse::Hint, L"lblIM", -1},
    {L"Hints", L"0054", L"Create a seperate cache folder", TextUse::Hint, L"lblNewCache", -1},
    {L"Hints", L"0055", L"Use the same cache folder as main account", TextUse::Hint, L"lblShareCache", -1},
    {L"Hints", L"0056", L"This is used when you select \"Show Saved Window Setup\" From the startup screen", TextUse::Hint, L"lblOpWin", -1},
    {L"Hints", L"0057", L"Create a seperate button file for this profile", TextUse::Hint, L"lblNewBut", -1},
    {L"Hints", L"0058", L"If You have \"Pellavane\" Then you may not want to create an icon.", TextUse::Hint, L"lblLink", -1},
    {L"Hints", L"0059", L"Changes the title on the Title Bar", TextUse::Hint, L"EditTitle", -1},
    {L"Hints", L"0060", L"Select a Profile from the list", TextUse::Hint, L"Label4", -1},
    {L"Hints", L"0061", L"Use a short name or identifier like the first name of the person", TextUse::Hint, L"LblNewPro", -1},
    {L"Hints", L"0062", L"Changes the E-mail directory. Enter a new or existing path, or use the browse button", TextUse::Hint, L"DEMail", -1},
    {L"Hints", L"0062", L"Changes the E-mail directory. Enter a new or existing path, or use the browse button", TextUse::Hint, L"DEMailBrowse", -1},
    {L"Hints", L"0063", L"Changes the cache directory. Enter a new or existing path, or use the browse button", TextUse::Hint, L"DECache", -1},
    {L"Hints", L"0063", L"Changes the cache directory. Enter a new or existing path, or use the browse button", TextUse::Hint, L"DECacheBrowse", -1},
    {L"Hints", L"0064", L"Choose an image file", TextUse::Hint, L"FileNameEDitSplash", -1},
    {L"Hints", L"0064", L"Choose an image file", TextUse::Hint, L"FileNameEDitSplashBrowse", -1},
    {L"Hints", L"0065", L"Turn off the Spash Screen that is displayed when Opera starts.", TextUse::Hint, L"lblSplash", -1},
    {L"Hints", L"0065", L"Turn off the Spash Screen that is displayed when Opera starts.", TextUse::Hint, L"ChkSplash", -1},
    {L"Hints", L"0066", L"Moves the splash screen text right off the screen", TextUse::Hint, L"lblSplTxt", -1},
    {L"Hints", L"0066", L"Moves the splash screen text right off the screen", TextUse::Hint, L"ChkSplTxt", -1},
    {L"Hints", L"0067", L"Changes the colour of the Window-Bar caption of a background window when fully loaded", TextUse::Hint, L"ComboEditWinCol", -1},
    {L"Hints", L"0067", L"Changes the colour of the Window-Bar caption of a background window when fully loaded", TextUse::Hint, L"ComboEditWinColButton", -1},
    {L"Hints", L"0068", L"Red, Green, Blue Values.", TextUse::Hint, L"LabelColor", -1},
    {L"Hints", L"0069", L"Makes the buttons on the Window-Bar more \"3D\" looking", TextUse::Hint, L"lblWinBar", -1},
    {L"Hints", L"0069", L"Makes the buttons on the Window-Bar more \"3D\" looking", TextUse::Hint, L"ChkWinBar", -1},
    {L"Hints", L"0070", L"By Default Opera Covers the Taskbar in Full Screen Mode", TextUse::Hint, L"lblFSTB", -1},
    {L"Hints", L"0070", L"By Default Opera Covers the Taskbar in Full Screen Mode", TextUse::Hint, L"ChkFSTB", -1},
    {L"Hints", L"0072", L"Keep the items in the transfer window for *** days.", TextUse::Hint, L"SpnLog", -1},
    {L"Hints", L"0073", L"The number of open windows listed at the bottom of the \"Window\" menu", TextUse::Hint, L"spnWinMax", -1},
    {L"Hints", L"0213", L"The Profile whose own settings, bookmarks, contacts, mail and buttons the new Profile starts from", TextUse::Hint, L"lblCopyFrom", -1},
    {L"Hints", L"0213", L"The Profile whose own settings, bookmarks, contacts, mail and buttons the new Profile starts from", TextUse::Hint, L"ComboCopyFrom", -1},
    {L"Hints", L"0336", L"The size of the selected Profile's folder and when its settings file was last saved", TextUse::Hint, L"lblUsage", -1},
    {L"Strings", L"0074", L"New Profile Name", TextUse::Caption, L"LblNewPro", -1},
    {L"Strings", L"0075", L"&Browser Configuration", TextUse::Caption, L"GBBrowsCon", -1},
    {L"Strings", L"0076", L"E-&Mail Accounts", TextUse::Caption, L"GBEmail", -1},
    {L"Strings", L"0077", L"Boo&kmarks", TextUse::Caption, L"GBBookMark", -1},
    {L"Strings", L"0078", L"Contact &List", TextUse::Caption, L"GBContList", -1},
    {L"Strings", L"0079", L"&Cache", TextUse::Caption, L"GBCache", -1},
    {L"Strings", L"0080", L"M&iscellaneous", TextUse::Caption, L"GBMisc1", -1},
    {L"Strings", L"0081", L"Copy Essential", TextUse::Caption, L"lblCopyEssential", -1},
    {L"Strings", L"0082", L"Copy All", TextUse::Caption, L"lblCopyAll", -1},
    {L"Strings", L"0083", L"Copy Personal Information", TextUse::Caption, L"lblPersonal", -1},
    {L"Strings", L"0084", L"Copy Ad Preferences", TextUse::Caption, L"lblAdPrefs", -1},
    {L"Strings", L"0085", L"New Blank (Private)", TextUse::Caption, L"lblNewMail", -1},
    {L"Strings", L"0086", L"Share Common Accounts", TextUse::Caption, L"lblShareMail", -1},
    {L"Strings", L"0087", L"Copy Current", TextUse::Caption, L"lblCopyCurrent", -1},
    {L"Strings", L"0088", L"Use Same", TextUse::Caption, L"lblUseSame", -1},
    {L"Strings", L"0088", L"Use Same", TextUse::Caption, L"lblShareContacts", -1},
    {L"Strings", L"0089", L"New Blank", TextUse::Caption, L"lblNewBlank", -1},
    {L"Strings", L"0089", L"New Blank", TextUse::Caption, L"lblNewContacts", -1},
    {L"Strings", L"0092", L"Copy Current", TextUse::Caption, L"lblContacts", -1},
    {L"Strings", L"0093", L"Copy IM Accounts", TextUse::Caption, L"lblIM", -1},
    {L"Strings", L"0094", L"New Cache", TextUse::Caption, L"lblNewCache", -1},
    {L"Strings", L"0095", L"Share Cache", TextUse::Caption, L"lblShareCache", -1},
    {L"Strings", L"0096", L"Copy Saved Window Setup file", TextUse::Caption, L"lblOpWin", -1},
    {L"Strings", L"0097", L"Copy Button file", TextUse::Caption, L"lblNewBut", -1},
    {L"Strings", L"0098", L"Crea&te Desktop Icon", TextUse::Caption, L"lblLink", -1},
    {L"Strings", L"0099", L"&Common Locations", TextUse::Caption, L"GBLocations", -1},
    {L"Strings", L"0100", L"&Splash Screen", TextUse::Caption, L"GBSplash", -1},
    {L"Strings", L"0101", L"&Window Bar", TextUse::Caption, L"GBWin", -1},
    {L"Strings", L"0102", L"&Miscellaneous", TextUse::Caption, L"GBMisc", -1},
    {L"Strings", L"0103", L"E-Mail Directory", TextUse::Caption, L"Label2", -1},
    {L"Strings", L"0104", L"Cache Directory", TextUse::Caption, L"Label5", -1},
    {L"Strings", L"0105", L"Splash Screen Image", TextUse::Caption, L"Label6", -1},
    {L"Strings", L"0106", L"Dont Show Splash Screen", TextUse::Caption, L"lblSplash", -1},
    {L"Strings", L"0107", L"Hide Splash Screen Text", TextUse::Caption, L"lblSplTxt", -1},
    {L"Strings", L"0108", L"Attention Colour", TextUse::Caption, L"Label3", -1},
    {L"Strings", L"0109", L"Windows Style Window Bar", TextUse::Caption, L"lblWinBar", -1},
    {L"Strings", L"0110", L"Show Taskbar in Full Screen Mode", TextUse::Caption, L"lblFSTB", -1},
    {L"Strings", L"0112", L"Keep Download History (Days)", TextUse::Caption, L"Label16", -1},
    {L"Strings", L"0113", L"Window Menu Max Items", TextUse::Caption, L"Label11", -1},
    {L"Strings", L"0114", L"Profile Name", TextUse::Caption, L"Label4", -1},
    {L"Strings", L"0114", L"Profile Name", TextUse::Caption, L"Label7", -1},
    {L"Strings", L"0115", L"Windows Caption", TextUse::Caption, L"Label1", -1},
    {L"Strings", L"0122", L"Button Name", TextUse::Caption, L"ListView1.Column1", -1},
    {L"Strings", L"0122", L"Button Name", TextUse::Caption, L"ListView2.Column1", -1},
    {L"Strings", L"0123", L"Space After", TextUse::Caption, L"ListView1.Column2", -1},
    {L"Strings", L"0123", L"Space After", TextUse::Caption, L"ListView2.Column2", -1},
    {L"Button Names", L"0300", L"New", TextUse::ListEntry, L"buttonNames", 0},
    {L"Button Names", L"0301", L"Open", TextUse::ListEntry, L"buttonNames", 1},
    {L"Button Names", L"0302", L"Save", TextUse::ListEntry, L"buttonNames", 2},
    {L"Button Names", L"0303", L"Print", TextUse::ListEntry, L"buttonNames", 3},
    {L"Button Names", L"0304", L"Copy", TextUse::ListEntry, L"buttonNames", 4},
    {L"Button Names", L"0305", L"Find", TextUse::ListEntry, L"buttonNames", 5},
    {L"Button Names", L"0306", L"Toggle Hotlist", TextUse::ListEntry, L"buttonNames", 6},
    {L"Button Names", L"0307", L"Full Screen", TextUse::ListEntry, L"buttonNames", 7},
    {L"Button Names", L"0308", L"Back", TextUse::ListEntry, L"buttonNames", 8},
    {L"Button Names", L"0309", L"Reload/Stop", TextUse::ListEntry, L"buttonNames", 9},
    {L"Button Names", L"0310", L"Forward", TextUse::ListEntry, L"buttonNames", 10},
    {L"Button Names", L"0311", L"Home", TextUse::ListEntry, L"buttonNames", 11},
    {L"Button Names", L"0312", L"GoTo", TextUse::ListEntry, L"buttonNames", 12},
    {L"Button Names", L"0313", L"Active Bookmark Folder", TextUse::ListEntry, L"buttonNames", 13},
    {L"Button Names", L"0314", L"Tile", TextUse::ListEntry, L"buttonNames", 14},
    {L"Button Names", L"0315", L"Cascade", TextUse::ListEntry, L"buttonNames", 15},
    {L"Button Names", L"0316", L"Special", TextUse::ListEntry, L"buttonNames", 16},
    {L"Button Names", L"0317", L"Special2", TextUse::ListEntry, L"buttonNames", 17},
    {L"Button Names", L"0318", L"Special3", TextUse::ListEntry, L"buttonNames", 18},
    {L"Button Names", L"0319", L"Special4", TextUse::ListEntry, L"buttonNames", 19},
    {L"Button Names", L"0320", L"Special5", TextUse::ListEntry, L"buttonNames", 20},
    {L"Button Names", L"0321", L"Special6", TextUse::ListEntry, L"buttonNames", 21},
    {L"Button Names", L"0322", L"Special7", TextUse::ListEntry, L"buttonNames", 22},
    {L"Button Names", L"0323", L"Special8", TextUse::ListEntry, L"buttonNames", 23},
    {L"Strings", L"0116", L"Add to Full", TextUse::Field, L"addToFullCaption", -1},
    {L"Strings", L"0117", L"Add To Simple", TextUse::Field, L"addToSimpleCaption", -1},
    {L"Strings", L"0118", L"Visit the Kestrune Homepage", TextUse::Field, L"homePageCaption", -1},
    {L"Strings", L"0119", L"This will add any lines missing from the opera.ini file of your Profiles that were created with a previous version of Kestrune, Tallowick, or a previous version of Opera.", TextUse::ListEntry, L"updateLines", 0},
    {L"Strings", L"0120", L"It will also add missing Profile names to the dropdown list of Profiles in Kestrune.", TextUse::ListEntry, L"updateLines", 2},
    {L"Strings", L"0121", L"Check the boxes beside the Profiles you wish to update (all is my recommendation), then click Update.", TextUse::ListEntry, L"updateLines", 4},
    {L"Strings", L"0201", L"Kestrune is freeware: you may use it and pass it on free of charge.", TextUse::ListEntry, L"aboutLines", 1},
    {L"Strings", L"0202", L"", TextUse::ListEntry, L"aboutLines", 3},
    {L"Strings", L"0203", L"", TextUse::ListEntry, L"aboutLines", 5},
    {L"Strings", L"0204", L"", TextUse::ListEntry, L"aboutLines", 6},
    {L"Strings", L"0205", L"", TextUse::ListEntry, L"aboutLines", 7},
    {L"Strings", L"0208", L"New Name", TextUse::Field, L"newNameCaption", -1},
    {L"Strings", L"0212", L"C&opy From", TextUse::Caption, L"lblCopyFrom", -1},
    {L"Strings", L"0334", L"Folder size:", TextUse::Field, L"usageSizeLabel", -1},
    {L"Strings", L"0335", L"Last used:", TextUse::Field, L"usageLastUsedLabel", -1},
    {L"Messages", L"0130", L"You must enter a Profile name.", TextUse::ListEntry, L"messages", 0},
    {L"Messages", L"0131", L"The name Opera refers to the default Opera install, not a Profile. You cannot re-create it here. You can edit it if you wish in the \"Customize Opera\" tab.", TextUse::ListEntry, L"messages", 1},
    {L"Messages", L"0132", L"You may not use the name Opera 6.", TextUse::ListEntry, L"messages", 2},
    {L"Messages", L"0133", L"You have already created a profile with the name \"", TextUse::ListEntry, L"messages", 3},
    {L"Messages", L"0134", kNoOperaExe.c_str(), TextUse::ListEntry, L"messages", 4},
    {L"Messages", L"0135", L"The New Profile \"", TextUse::ListEntry, L"messages", 5},
    {L"Messages", L"0136", L"\" has been successfully created.", TextUse::ListEntry, L"messages", 6},
    {L"Messages", L"0137", L"This program MUST be installed in the same folder as Opera for it to work.", TextUse::ListEntry, L"messages", 7},
    {L"Messages", L"0138", L"I suggest you uninstall it and re-install it there.", TextUse::ListEntry, L"messages", 8},
    {L"Messages", L"0139", L"The Profile named Opera is the main Opera install. It Cannot be deleted.", TextUse::ListEntry, L"messages", 9},
    {L"Messages", L"0140", L"No Profile selected.", TextUse::ListEntry, L"messages", 10},
    {L"Messages", L"0141", L"Profile deleted! You can now delete the desktop icon.", TextUse::ListEntry, L"messages", 11},
    {L"Messages", L"0142", L"No Profile deleted.", TextUse::ListEntry, L"messages", 12},
    {L"Messages", L"0143", L"This is the first time you have run this version of Kestrune. If you have Profiles made with a previous version (Tallowick), or a previous version of Opera I recommend you update them now by pressing OK. You can update later by selecting File-Update", TextUse::ListEntry, L"messages", 13},
    {L"Messages", L"0144", L"Changes to Profile \"", TextUse::ListEntry, L"messages", 14},
    {L"Messages", L"0145", L"\" successful.", TextUse::ListEntry, L"messages", 15},
    {L"Messages", L"0146", L"\" not made. Are you sure you have created it?", TextUse::ListEntry, L"messages", 16},
    {L"Messages", L"0147", L"Changing the default buttonset is not recomended. Changing it will change the toolbar buttons for all Profiles using it. Do you want to create a new button information file file that will apply just to Opera default?", TextUse::ListEntry, L"messages", 17},
    {L"Messages", L"0148", L"Creating a custom button file for Opera -", TextUse::ListEntry, L"messages", 18},
    {L"Messages", L"0149", L"Creating a custom button file for this Profile -", TextUse::ListEntry, L"messages", 19},
    {L"Messages", L"0150", L"Changes to Button File Saved.", TextUse::ListEntry, L"messages", 20},
    {L"Messages", L"0151", L"You did not select anything to remove.", TextUse::ListEntry, L"messages", 21},
    {L"Messages", L"0152", L"I cannot add this button as it is already on this toolbar", TextUse::ListEntry, L"messages", 22},
    {L"Messages", L"0153", L"Profile \"", TextUse::ListEntry, L"messages", 23},
    {L"Messages", L"0154", L"\" update successful.", TextUse::ListEntry, L"messages", 24},
    {L"Messages", L"0155", L"\" update not successful.", TextUse::ListEntry, L"messages", 25},
    {L"Messages", L"0156", L"This name cannot be used for a profile: it holds one of the characters \\ / : * ? \" < > | ] or a control character.", TextUse::ListEntry, L"messages", 26},
    {L"Messages", L"0157", L"The button file of this profile was not found, so no changes were saved:", TextUse::ListEntry, L"messages", 27},
    {L"Messages", L"0158", L"The folder \"", TextUse::ListEntry, L"messages", 28},
    {L"Messages", L"0159", L"\" exists already, so no profile was made. To use that folder as a Profile, choose File > Update; otherwise choose another name.", TextUse::ListEntry, L"messages", 29},
    {L"Messages", L"0160", L"The folder of the Profile \"", TextUse::ListEntry, L"messages", 30},
    {L"Messages", L"0161", L"\" no longer exists. Remove the Profile from the list?", TextUse::ListEntry, L"messages", 31},
    {L"Messages", L"0162", L"The Recycle Bin is not available for the folder \"", TextUse::ListEntry, L"messages", 32},
    {L"Messages", L"0163", L"\", so nothing was deleted.", TextUse::ListEntry, L"messages", 33},
    {L"Messages", L"0164", L"This name cannot be used for a profile: it starts with a blank or ends with a blank or a dot.", TextUse::ListEntry, L"messages", 34},
    {L"Messages", L"0165", L"This name cannot be used for a profile: it is the name of a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9, LPT1 to LPT9, also with an extension).", TextUse::ListEntry, L"messages", 35},
    {L"Messages", L"0166", L"This name cannot be used for a profile: it stands between single quotes, which Profiles.ini would drop.", TextUse::ListEntry, L"messages", 36},
    {L"Messages", L"0167", L"This name cannot be used for a profile: General, Profiles, Control and NULL are names Kestrune keeps for itself.", TextUse::ListEntry, L"messages", 37},
    {L"Messages", L"0168", L"This name cannot be used for a profile: the paths of its files would be longer than 259 characters.", TextUse::ListEntry, L"messages", 38},
    {L"Messages", L"0169", L"This name cannot be used for a profile: it holds letters that your system's code page cannot store.", TextUse::ListEntry, L"messages", 39},
    {L"Messages", L"0170", L"The browser is running with the profile \"", TextUse::ListEntry, L"messages", 40},
    {L"Messages", L"0171", L"\". Close the browser, then try again.", TextUse::ListEntry, L"messages", 41},
    {L"Messages", L"0172", L"\". The browser saves its settings file when it closes and would overwrite these changes. Save them all the same?", TextUse::ListEntry, L"messages", 42},
    {L"Messages", L"0173", L"The desktop shortcut of the profile \"", TextUse::ListEntry, L"messages", 43},
    {L"Messages", L"0174", L"\" has been made.", TextUse::ListEntry, L"messages", 44},
    {L"Messages", L"0175", L"The Profile named Opera is the main Opera install. It cannot be renamed.", TextUse::ListEntry, L"messages", 45},
    {L"Messages", L"0176", L"The profile could not be renamed. This step failed:", TextUse::ListEntry, L"messages", 46},
    {L"Messages", L"0177", L"moving its folder", TextUse::ListEntry, L"messages", 47},
    {L"Messages", L"0178", L"renaming its bookmarks and window setup files", TextUse::ListEntry, L"messages", 48},
    {L"Messages", L"0179", L"changing its settings file", TextUse::ListEntry, L"messages", 49},
    {L"Messages", L"0180", L"renaming its button file", TextUse::ListEntry, L"messages", 50},
    {L"Messages", L"0181", L"changing its button list", TextUse::ListEntry, L"messages", 51},
    {L"Messages", L"0182", L"changing Profiles.ini", TextUse::ListEntry, L"messages", 52},
    {L"Messages", L"0183", L"replacing its desktop shortcut", TextUse::ListEntry, L"messages", 53},
    {L"Messages", L"0184", L"Everything done before it has been put back.", TextUse::ListEntry, L"messages", 54},
    {L"Messages", L"0185", L"Not everything could be put back. Please check:", TextUse::ListEntry, L"messages", 55},
    {L"Messages", L"0186", L"The profile has been renamed to \"", TextUse::ListEntry, L"messages", 56},
    {L"Messages", L"0187", L"\".", TextUse::ListEntry, L"messages", 57},
    {L"Messages", L"0188", L"A folder or file of the new name is there already:", TextUse::ListEntry, L"messages", 58},
    {L"Messages", L"0189", L"Profile deleted! Its folder is in the Recycle-Bin.", TextUse::ListEntry, L"messages", 59},
    {L"Messages", L"0190", L"These of its files went to the Recycle-Bin with it:", TextUse::ListEntry, L"messages", 60},
    {L"Messages", L"0191", L"These of its files could not be moved to the Recycle-Bin and are still there:", TextUse::ListEntry, L"messages", 61},
    {L"Messages", L"0192", L"A desktop shortcut of the new name is there already and starts something else:", TextUse::ListEntry, L"messages", 62},
    {L"Messages", L"0193", L"changing the settings files of the profiles that use its folder", TextUse::ListEntry, L"messages", 63},
    {L"Messages", L"0194", L"Other profiles use files or folders inside the folder of the profile \"", TextUse::ListEntry, L"messages", 64},
    {L"Messages", L"0195", L"\":", TextUse::ListEntry, L"messages", 65},
    {L"Messages", L"0196", L"Yes moves each of them into the folder of the first profile that uses it, and then deletes the profile. No deletes nothing.", TextUse::ListEntry, L"messages", 66},
    {L"Messages", L"0197", L"These of its files and folders now belong to the profiles that use them:", TextUse::ListEntry, L"messages", 67},
    {L"Messages", L"0198", L"The files and folders that other profiles use could not be handed over, so nothing was deleted.", TextUse::ListEntry, L"messages", 68},
    {L"Messages", L"0240", L"\".", TextUse::ListEntry, L"messages", 110},
    {L"Messages", L"0230", L"already registered", TextUse::ListEntry, L"messages", 100},
    {L"Messages", L"0231", L"no settings, bookmarks or mail", TextUse::ListEntry, L"messages", 101},
    {L"Messages", L"0232", L"name cannot be used", TextUse::ListEntry, L"messages", 102},
    {L"Messages", L"0241", L"Warning", TextUse::ListEntry, L"messages", 111},
    {L"Messages", L"0242", L"Error", TextUse::ListEntry, L"messages", 112},
    {L"Messages", L"0243", L"Information", TextUse::ListEntry, L"messages", 113},
    {L"Messages", L"0244", L"Confirm", TextUse::ListEntry, L"messages", 114},
    {L"Messages", L"0245", L"There is a desktop shortcut \"", TextUse::ListEntry, L"messages", 115},
    {L"Messages", L"0246", L"\" already, and it does not start this profile. Send it to the Recycle-Bin and make the profile's shortcut in its place?", TextUse::ListEntry, L"messages", 116},
    {L"Messages", L"0247", L"The recycle bin could not take \"", TextUse::ListEntry, L"messages", 117},
    {L"Messages", L"0248", L"\", and the shell deleted it for good.", TextUse::ListEntry, L"messages", 118},
    {L"Messages", L"0250", L"in use by", TextUse::ListEntry, L"messages", 120},
    {L"Messages", L"0251", L"A browser is running where Kestrune cannot see which profile it uses (another user or session). Close it, then try again.", TextUse::ListEntry, L"messages", 121},
    {L"Messages", L"0252", L"A browser is running where Kestrune cannot see which profile it uses (another user or session). If it uses this profile, it saves its settings file when it closes and would overwrite these changes. Save them all the same?", TextUse::ListEntry, L"messages", 122},
    {L"Messages", L"0270", L"Kestrune cannot write into the browser's folder \"", TextUse::ListEntry, L"messages", 140},
    {L"Messages", L"0271", L"\"", TextUse::ListEntry, L"messages", 141},
    {L"Messages", L"0272", L"Yes opens its profiles and settings to the Users group once, as administrator (Windows asks you first). No goes on, but nothing can be saved.", TextUse::ListEntry, L"messages", 142},
    {L"Messages", L"0273", L"Nothing was saved: Kestrune cannot write into the browser's folder \"", TextUse::ListEntry, L"messages", 143},
    {L"Messages", L"0274", L"\".", TextUse::ListEntry, L"messages", 144},
    {L"Messages", L"0275", L"The browser's folder \"", TextUse::ListEntry, L"messages", 145},
    {L"Messages", L"0276", L"\" was not opened for writing", TextUse::ListEntry, L"messages", 146},
    {L"Messages", L"0277", L"Kestrune could not be started as administrator", TextUse::ListEntry, L"messages", 147},
    {L"Messages", L"0278", L"the one-time fix did not understand its task", TextUse::ListEntry, L"messages", 148},
    {L"Messages", L"0279", L"the folder could not be found", TextUse::ListEntry, L"messages", 149},
    {L"Messages", L"0280", L"the access rights could not be given", TextUse::ListEntry, L"messages", 150},
    {L"Messages", L"0281", L"the browser's copies in VirtualStore could not be moved over the real files", TextUse::ListEntry, L"messages", 151},
    {L"Messages", L"0282", L"Windows still refuses the write", TextUse::ListEntry, L"messages", 152},
    {L"Messages", L"0283", L"Kestrune goes on, but nothing can be saved.", TextUse::ListEntry, L"messages", 153},
    {L"Messages", L"0337", L"The browser cannot be started: \"", TextUse::ListEntry, L"messages", 207},
    {L"Messages", L"0338", L"\" is missing.", TextUse::ListEntry, L"messages", 208},
    {L"Messages", L"0339", L"The browser cannot be started with this profile: its settings file \"", TextUse::ListEntry, L"messages", 209},
    {L"Messages", L"0340", L"\" is missing.", TextUse::ListEntry, L"messages", 210},
    {L"Messages", L"0341", L"The folder cannot be shown: \"", TextUse::ListEntry, L"messages", 211},
    {L"Messages", L"0342", L"\"", TextUse::ListEntry, L"messages", 212},
    {L"Messages", L"0347", L"The default Opera install is not a Profile: choose the Profile to back up.", TextUse::ListEntry, L"messages", 217},
    {L"Messages", L"0348", L"Put the cache folder into the archive too? It holds copies of pages that the browser fetches again when they are missing.", TextUse::ListEntry, L"messages", 218},
    {L"Messages", L"0349", L"The Profile \"", TextUse::ListEntry, L"messages", 219},
    {L"Messages", L"0350", L"\" has been backed up to this archive:", TextUse::ListEntry, L"messages", 220},
    {L"Messages", L"0351", L"The archive was not written:", TextUse::ListEntry, L"messages", 221},
    {L"Messages", L"0352", L"This file cannot be restored: it is not a Kestrune backup of a Profile, or it is damaged. Nothing was written.", TextUse::ListEntry, L"messages", 222},
    {L"Messages", L"0353", L"The Profile \"", TextUse::ListEntry, L"messages", 223},
    {L"Messages", L"0354", L"\" has been restored.", TextUse::ListEntry, L"messages", 224},
    {L"Messages", L"0355", L"The Profile was not restored, and nothing of it was left behind. It failed at:", TextUse::ListEntry, L"messages", 225},
    {L"Messages", L"0356", L"Zip archives (*.zip)", TextUse::ListEntry, L"messages", 226},
    {L"Messages", L"0357", L"Backing up the Profile into the archive:", TextUse::ListEntry, L"messages", 227},
    {L"Messages", L"0358", L"Restoring the Profile from the archive:", TextUse::ListEntry, L"messages", 228},
    {L"Messages", L"0360", L"Usage: kestrune.exe /command [arguments]. Without a command the window opens.", TextUse::ListEntry, L"messages", 230},
    {L"Messages", L"0361", L"/list                                     every profile and its folder, a tab between them", TextUse::ListEntry, L"messages", 231},
    {L"Messages", L"0362", L"/create NAME [/from PROFILE] [/copy-all]  a new profile, made as Manage Profiles makes it", TextUse::ListEntry, L"messages", 232},
    {L"Messages", L"0363", L"/rename OLD NEW                           gives a profile another name", TextUse::ListEntry, L"messages", 233},
    {L"Messages", L"0364", L"/delete NAME                              sends a profile to the recycle bin", TextUse::ListEntry, L"messages", 234},
    {L"Messages", L"0365", L"/start NAME                               starts the browser with a profile (Opera: the browser alone)", TextUse::ListEntry, L"messages", 235},
    {L"Messages", L"0366", L"/shortcut NAME                            makes a profile's desktop shortcut again", TextUse::ListEntry, L"messages", 236},
    {L"Messages", L"0367", L"/backup NAME FILE [/cache]                backs a profile up into a zip archive (/cache: with its cache)", TextUse::ListEntry, L"messages", 237},
    {L"Messages", L"0368", L"/restore FILE [NAME] [/shortcut]          restores a profile from a zip archive (/shortcut: with its desktop shortcut)", TextUse::ListEntry, L"messages", 238},
    {L"Messages", L"0369", L"Exit codes: 0 done, 1 refused, 2 a usage error, 3 a failure.", TextUse::ListEntry, L"messages", 239},
    {L"Messages", L"0370", L"Unknown command:", TextUse::ListEntry, L"messages", 240},
    {L"Messages", L"0371", L"Unknown switch:", TextUse::ListEntry, L"messages", 241},
    {L"Messages", L"0372", L"An argument is missing after", TextUse::ListEntry, L"messages", 242},
    {L"Messages", L"0373", L"One argument too many:", TextUse::ListEntry, L"messages", 243},
    {L"Messages", L"0374", L"There is no profile named \"", TextUse::ListEntry, L"messages", 244},
    {L"Messages", L"0375", L"\".", TextUse::ListEntry, L"messages", 245},
    {L"Messages", L"0376", L"(answered No)", TextUse::ListEntry, L"messages", 246},
    {L"Messages", L"0377", L"(answered Yes)", TextUse::ListEntry, L"messages", 247},
    {L"Messages", L"0378", L"The profile's folder cannot go to the recycle bin:", TextUse::ListEntry, L"messages", 248},
};

// Ties the target of a Field row to the member it fills. C++ cannot look a member up by its name
// at run time, so the table carries the name as text and this pair translates it.
struct FieldSlot {
  // Must be spelled exactly as in the table, letter case included. The compiler checks the member
  // beside it but not this text, so a typing error shows only when FieldOf throws.
  const wchar_t* name;
  // A pointer to member belongs to no particular object, which is why one constant array serves
  // whichever UiTexts is being loaded.
  std::wstring UiTexts::*member;
};
// Each Field row of the table needs its target here. The order does not matter, since FieldOf goes
// by name. A new text of this kind takes three steps: the member in UiTexts, the row in kTable and
// the pair here; without the pair every call of LoadUiTexts throws.
const FieldSlot kFields[] = {
    {L"cancelCaption", &UiTexts::cancelCaption},
    {L"updateCaption", &UiTexts::updateCaption},
    {L"newButtonTitle", &UiTexts::newButtonTitle},
    {L"updateTitle", &UiTexts::updateTitle},
    {L"aboutTitle", &UiTexts::aboutTitle},
    {L"rejectHint", &UiTexts::rejectHint},
    {L"acceptHint", &UiTexts::acceptHint},
    {L"addToFullCaption", &UiTexts::addToFullCaption},
    {L"addToSimpleCaption", &UiTexts::addToSimpleCaption},
    {L"homePageCaption", &UiTexts::homePageCaption},
    {L"renameTitle", &UiTexts::renameTitle},
    {L"newNameCaption", &UiTexts::newNameCaption},
    {L"usageSizeLabel", &UiTexts::usageSizeLabel},
    {L"usageLastUsedLabel", &UiTexts::usageLastUsedLabel},
    {L"backupTitle", &UiTexts::backupTitle},
    {L"restoreTitle", &UiTexts::restoreTitle},
};

// The same pairing as FieldSlot for members that are vectors. A ListEntry row names the list here
// and gives the place within it by its index.
struct ListSlot {
  const wchar_t* name;
  // Refers to the whole vector. EntryOf goes on to pick the element, so the vector must already
  // have its size by then.
  std::vector<std::wstring> UiTexts::*member;
};
// A further list needs a pair here and also an assign with its length in LoadUiTexts. With the
// pair alone the list would still be empty when its first row is stored, and the range check in
// EntryOf would throw.
const ListSlot kLists[] = {
    {L"messages", &UiTexts::messages},
    {L"buttonNames", &UiTexts::buttonNames},
    {L"aboutLines", &UiTexts::aboutLines},
    {L"updateLines", &UiTexts::updateLines},
};

// Finds the member by a linear search and returns it by reference, so that the caller's assignment
// writes straight into `texts`. The reference is good for as long as that object lives. The search
// runs once for each Field row of a load, over a handful of names, so an index would gain nothing.
std::wstring& FieldOf(UiTexts& texts, const std::wstring& name) {
  // The comparison is between a std::wstring and a C string, so it goes by the characters and not
  // by the addresses of the two literals.
  for (const auto& f : kFields)
    if (name == f.name) return texts.*f.member;
  // A mistake in the tables, not in a file: what a language file holds has no influence on the
  // names compared here. LoadUiTexts walks the whole table each time, so a missing pair shows at
  // the first load, whatever language is in use.
  throw std::logic_error("unknown text field");
}

// Two lookups in a row: the list by the row's target, then the element by its index. It returns a
// reference into the vector for the caller to assign to. Precondition: the lists of `texts` have
// been given their lengths, because this function never makes one longer.
std::wstring& EntryOf(UiTexts& texts, const UiTextEntry& e) {
  for (const auto& l : kLists) {
    // The target is wrapped in a std::wstring so that the texts are compared; two plain pointers
    // would be compared by address, and equal literals need not share one.
    if (std::wstring(e.target) != l.name) continue;
    auto& list = texts.*l.member;
    // The sign is tested before the cast, because -1 turned into a size_t becomes the largest
    // value there is. With the check, a row left at -1 or an index equal to the length throws
    // instead of writing outside the vector. For a list of 24 entries, 23 passes and 24 throws.
    if (e.index < 0 || static_cast<size_t>(e.index) >= list.size()) throw std::logic_error("list index");
    // The reference holds until the vector is resized or assigned again, so use it at once, as
    // LoadUiTexts does, and do not keep it.
    return list[static_cast<size_t>(e.index)];
  }
  // Reached when a ListEntry row names a list that has no pair in kLists. As in FieldOf this is a
  // mistake in the program and stops the load, whereas a bad number in a file is absorbed by
  // ReadNumber.
  throw std::logic_error("unknown text list");
}

// A number of the font section, or `current` when the text is not a whole number: the load must
// finish with every text in place, so a bad value costs only that one setting.
int ReadNumber(const TextSource& ini, const wchar_t* key, int current) {
  // The block covers the reading as well as the conversion, so an Error from either one leaves the
  // setting as it was. Exceptions of other kinds still pass through to the caller of LoadUiTexts.
  try {
    // The current value goes in as the default text, so a missing key takes the same path as a
    // present one: with 8 in force the default is "8", which converts back to 8. No separate test
    // for a missing key is needed.
    return StrToInt(ini.ReadString(L"Control", key, std::to_wstring(current)));
  } catch (const Error&) {
    // Gives back what the earlier source or the built-in font had set, not a fixed number. A Size
    // of "abc" in Profiles.ini therefore keeps a 10 that came from the language file.
    return current;
  }
}

// Adds a range check to ReadNumber, since a text can be a whole number and still be no usable
// size. The result is positive whenever `current` is, and LoadUiTexts starts with 8, so the size
// stays positive through both sources.
int ReadSize(const TextSource& ini, int current) {
  const int size = ReadNumber(ini, L"Size", current);
  // Zero and negative numbers count as not given: with 8 in force, "0" and "-12" both yield 8,
  // while "10" yields 10. There is no upper limit.
  return size > 0 ? size : current;
}

// Reads the character set as an int and narrows it to the byte the font setting holds. A text that
// is no number leaves `current`, which passes through the mask unchanged because it is a byte
// already.
unsigned char ReadCharset(const TextSource& ini, unsigned char current) {
  // Only the low eight bits are kept, so a value out of range is wrapped and not refused, unlike
  // in ReadSize: 238 stays 238, 256 becomes 0, 300 becomes 44 and -1 becomes 255.
  return static_cast<unsigned char>(ReadNumber(ini, L"Charset", current) & 0xFF);
}

}  // namespace

// Hands out the one table itself, not a copy, and it lives until the program ends. It is filled
// during start-up, so do not call this from the initialiser of a global in another source file:
// the order between source files is not fixed, and the table might still be empty.
const std::vector<UiTextEntry>& UiTextTable() { return kTable; }

// Builds a readable name for the place a row fills. The suffix keeps apart rows that share a
// control: btnDelete has both a caption and a hint, which become "btnDelete.Caption" and
// "btnDelete.Hint". These names are not the keys of UiTexts::captions and UiTexts::hints, which
// LoadUiTexts fills under the bare target.
std::wstring TargetName(const UiTextEntry& e) {
  // There is no default label, so a compiler that checks switches over an enum can point here when
  // a new TextUse is added. Until it has a case of its own, such a use would get the bare target.
  switch (e.use) {
    case TextUse::Caption:
    // Shares the result of Caption because the two differ only in how an empty text is treated
    // during the load; both end up in the same place.
    case TextUse::CaptionUnlessEmpty:
      // A target may hold a dot itself: the row for the first column of a list view gives
      // "ListView1.Column1.Caption".
      return std::wstring(e.target) + L".Caption";
    case TextUse::Hint:
      return std::wstring(e.target) + L".Hint";
    case TextUse::ListEntry:
      // The index is written as it stands, without the range check of EntryOf. The row with key
      // "0156" gives "messages[26]".
      return std::wstring(e.target) + L"[" + std::to_wstring(e.index) + L"]";
    case TextUse::Font:
    // These two name a member of UiTexts directly, so the target is already the full name, as with
    // "fontName" or "cancelCaption". They leave the switch for the common return below it.
    case TextUse::Field:
      break;
  }
  return e.target;
}

// Builds the complete set of texts and returns it by value, so the caller keeps nothing of the two
// sources. `profiles` may be null, and it is asked for the font settings only; all other texts
// come from `language` or the table. The steps have an order: the font is layered from the weakest
// source to the strongest, and the lists are sized before the loop stores into them. A missing or
// bad setting does not stop the load, but a mistake in the tables of this file does, with a
// std::logic_error.
UiTexts LoadUiTexts(const TextSource& language, const TextSource* profiles) {
  UiTexts t;

  // Face and size: Profiles.ini (the font dialog's choice) over the language file over the built-in
  // font; the character set: the language file over Profiles.ini, since it belongs to the texts.
  t.fontCharset = 1;
  // The starting values must be set before the first read, because each read below passes the
  // value in force as its own fallback.
  t.fontName = kDefaultFace;
  // Also the guarantee for ReadSize: starting from a positive number, no source can bring the size
  // down to zero or below.
  t.fontSize = 8;
  // Each source is read with the result so far as the default, so a key it does not have changes
  // nothing. Whichever source is read last wins, which makes the order of these lines the order of
  // precedence.
  t.fontName = language.ReadString(L"Control", L"Font", t.fontName);
  // An unusable size in the language file leaves the 8 here, and Profiles.ini can still replace it
  // below.
  t.fontSize = ReadSize(language, t.fontSize);
  // Without this source the language file alone decides over the built-in font, and the character
  // set goes straight from its starting value to the language file's.
  if (profiles) {
    // Read here, ahead of the language file's character set, so that it counts only when the
    // language file gives no usable one. With 238 here and 204 in the language file the result is
    // 204; with none in the language file it is 238.
    t.fontCharset = ReadCharset(*profiles, t.fontCharset);
    // The face is taken without a check. Should an empty one come back it replaces the language
    // file's face too, and the test after the last read then puts the built-in face in its place,
    // not the language file's.
    t.fontName = profiles->ReadString(L"Control", L"Font", t.fontName);
    // Starts from the size the language file left. With 10 there, a 12 here gives 12, while a 0 or
    // a text that is no number gives 10.
    t.fontSize = ReadSize(*profiles, t.fontSize);
  }
  // Must stay after the block for `profiles`: moved up beside the other two reads of the language
  // file, it would lose to the character set of Profiles.ini.
  t.fontCharset = ReadCharset(language, t.fontCharset);
  // An empty face leaves the window with its own face.
  if (t.fontName.empty()) t.fontName = kDefaultFace;

  // Gives every slot an empty text first. The indexes used have gaps, such as 69 to 99 and 154 to
  // 206, and those slots stay empty, so MessageText returns an empty text for them. The highest
  // index in the table is 248, so kMessageCount must be at least 249 or the load throws.
  t.messages.assign(kMessageCount, std::wstring());
  // The rows fill the indexes 0 to 23, so the count must be at least 24. A larger one would leave
  // empty names at the end.
  t.buttonNames.assign(kButtonNameCount, std::wstring());
  // The rows use the indexes 0, 2 and 4. Slots 1 and 3 are not written again and remain empty
  // lines between the three paragraphs.
  t.updateLines.assign(kUpdateLineCount, std::wstring());
  // Has to come before the two frame lines: front() and back() may not be used on an empty vector,
  // and an assign after them would wipe the frames out.
  t.aboutLines.assign(kAboutLineCount, std::wstring());
  // The loop runs later and would overwrite this if a row named index 0. The rows for aboutLines
  // use 1, 3, 5, 6 and 7, so the frame stays.
  t.aboutLines.front() = kFrameLine;
  // The highest row writes index 7, so this frame survives as long as kAboutLineCount is at least
  // 9. Anyone adding a row or lowering the count must keep the last slot out of the table.
  t.aboutLines.back() = kFrameLine;

  // Each row is independent and is read even when an earlier one asked for the same key, so one
  // text reaches all its controls. Were two rows to have the same use and the same target, the
  // later one would replace the earlier.
  for (const UiTextEntry& e : kTable) {
    switch (e.use) {
      // The three font settings were read above, where two sources and number checks are involved.
      // Their rows are skipped here, and the English column of these rows plays no part in the
      // load; they are still seen by users of UiTextTable.
      case TextUse::Font:
        break;
      // For the captions of the Apply and OK buttons, which must not end up blank: an empty text
      // is replaced by the English one. A Caption row, in contrast, accepts whatever ReadString
      // returns.
      case TextUse::CaptionUnlessEmpty: {
        std::wstring text = language.ReadString(e.section, e.key, L"");
        // The text is tested for being empty before it is moved from, and it is moved only in the
        // branch that uses it, so nothing reads it afterwards.
        t.captions[e.target] = text.empty() ? std::wstring(e.english) : std::move(text);
        break;
      }
      case TextUse::Caption:
        // The target alone is the key, without the ".Caption" that TargetName adds. Code that
        // looks a caption up must use the control's bare name.
        t.captions[e.target] = language.ReadString(e.section, e.key, e.english);
        break;
      case TextUse::Hint:
        // Kept apart from the captions because many controls have a row of each kind under the
        // same target; in a single map the second row would overwrite the first.
        t.hints[e.target] = language.ReadString(e.section, e.key, e.english);
        break;
      case TextUse::Field:
        // The assignment goes through the reference FieldOf returns and so changes the member of
        // `t` itself. A target without a pair in kFields ends the load here with an exception, and
        // no half-filled set of texts is returned.
        FieldOf(t, e.target) = language.ReadString(e.section, e.key, e.english);
        break;
      case TextUse::ListEntry:
        // Replaces the empty text that the assign above put into this slot. The row's index must
        // lie within that length, which EntryOf checks on each call.
        EntryOf(t, e) = language.ReadString(e.section, e.key, e.english);
        break;
    }
  }
  return t;
}

// Looks a message up by the number behind its Msg value, which has to match the index in the
// table's rows. A list that is too short, even an empty one, yields an empty text and no
// exception, so a message can be shown before or without a load. The reference points into
// `messages`: copy the text if that vector is a temporary or may change while the text is still
// needed.
const std::wstring& MessageText(const std::vector<std::wstring>& messages, Msg message) {
  // Static because the function returns a reference; an ordinary local string would be gone by the
  // time the caller read it.
  static const std::wstring none;
  // The cast to an unsigned type lets the single comparison below cover both ends: a negative
  // value would become a huge one and fail the test as well.
  const auto index = static_cast<size_t>(message);
  return index < messages.size() ? messages[index] : none;
}

// Puts a name between two messages, which is how sentences that quote a name are stored. With the
// lead at index 5, the tail at index 6 and the name Work, the result is: The New Profile "Work"
// has been successfully created. The quotation marks belong to the two halves, so callers pass the
// bare name.
std::wstring JoinMessage(const std::vector<std::wstring>& messages, Msg lead, const std::wstring& name, Msg tail) {
  // Nothing is added between the parts, neither a blank nor a quotation mark, so the halves must
  // bring their own. A half that MessageText cannot find adds nothing, and the name still appears
  // in the result.
  return MessageText(messages, lead) + name + MessageText(messages, tail);
}

}  // namespace kestrune::lang
