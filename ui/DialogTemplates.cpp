/*
 * Lays out two property pages and one modal dialog as constant tables with one row per control:
 * window class, text, id, position, size and style. Each template points at its table and takes
 * the row count from std::size, so an added row needs no other number changed. FindDialogTemplate
 * turns a resource id into the matching template. Row order matters, because controls are created
 * in that order: it sets the tab order, the stacking and the edit box an up-down attaches to. The
 * settings ids recur as plain numbers in ui/SettingsPage.cpp, so an id has to change in both
 * places.
 */
#include "ui/DialogTemplates.h"

#include <iterator>

namespace {

// Without WS_VISIBLE a control would stay hidden when its dialog appears.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_TABSTOP is what lets the Tab key reach a control, so styles built on kChild alone are
// skipped.
constexpr DWORD kTab = kChild | WS_TABSTOP;
// BS_PUSHBUTTON is zero, so it only documents the kind of button. A default button has to be built
// from kTab, as the OK row does.
constexpr DWORD kPush = kTab | BS_PUSHBUTTON;
// ES_AUTOHSCROLL lets text run past the visible width; without it typing stops at the right edge,
// which would cut long paths short. ES_NUMBER must stay out, as it refuses the minus sign that the
// shadow offsets need.
constexpr DWORD kEdit = kTab | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
// CBS_DROPDOWNLIST permits only entries from the list, so handlers can work from the selected
// index. The height in a row of this style includes the opened list, which is why those rows are
// 50 to 99 units high and not 12.
constexpr DWORD kList = kTab | CBS_DROPDOWNLIST | WS_VSCROLL;
// The automatic style flips the check mark on a click by itself, so no click handler is needed.
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
// A group box is only a frame with a caption and takes no tab stop.
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
// Labels are centred vertically in their 12 units (SS_CENTERIMAGE), level with their control's text.
constexpr DWORD kLabel = kChild | SS_LEFT | 0x0200;
// UDS_AUTOBUDDY takes the control created just before as the buddy, so nothing may come between an
// edit box and its up-down. UDS_ALIGNRIGHT then places the arrows inside the buddy's right edge,
// which is why those rows can have zero position and size. UDS_SETBUDDYINT writes the position
// into the box, and UDS_NOTHOUSANDS keeps separators out of that text.
constexpr DWORD kUpDown =
    kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// The same bits as kPush. CSettingsPage::DoDataExchange attaches a picker object to each of these
// buttons by its id.
constexpr DWORD kPicker = kTab | BS_PUSHBUTTON;
// A page is a child window of the sheet, and its caption becomes the text on its tab. DS_SETFONT
// announces the point size and face name that the template carries.
constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_SETFONT | DS_3DLOOK;
// WS_SYSMENU adds the close button to the title bar; the standard dialog procedure turns a close
// into IDCANCEL, the same as the Cancel button.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
// Shared by the labels and group boxes, so they cannot be told apart by id. A label whose text
// must change at run time needs an id of its own.
constexpr WORD kNoId = 0xFFFF; // IDC_STATIC

// LVS_SHOWSELALWAYS keeps the selected rows marked while a button has the focus, and
// LVS_NOSORTHEADER makes the column headers ignore clicks. The list ends at 6 + 278 = 284 and the
// buttons at 293 + 50 = 343, inside the page width of 350.
const CDialogItem kTracksItems[] = {
    {WC_LISTVIEW, u"", 287, 6, 6, 278, 344,
     kTab | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER},
    {WC_BUTTON, u"&Add...", 1239, 293, 6, 50, 14, kPush},
    {WC_BUTTON, u"&Edit...", 1240, 293, 24, 50, 14, kPush},
    {WC_BUTTON, u"&Remove", 1347, 293, 42, 50, 14, kPush},
    {WC_BUTTON, u"Re&move All", 303, 293, 60, 50, 14, kPush},
    {WC_BUTTON, u"Move &Up", 291, 293, 97, 50, 14, kPush},
    {WC_BUTTON, u"Move &Down", 292, 293, 115, 50, 14, kPush},
};

// IDOK and IDCANCEL are the ids the dialog manager uses for Enter and Esc, and BS_DEFPUSHBUTTON
// marks OK as the Enter button. The wide edit boxes and the right-hand buttons share one edge, 66
// + 287 = 303 + 50 = 353, leaving 7 of the 360 units as margin.
const CDialogItem kTrackItems[] = {
    {WC_STATIC, u"Filename:", kNoId, 7, 8, 56, 12, kLabel},
    {WC_EDIT, u"", 5022, 66, 8, 230, 12, kEdit},
    {WC_BUTTON, u"Browse...", 5023, 303, 8, 50, 14, kPush},
    {WC_STATIC, u"Image:", kNoId, 7, 26, 56, 12, kLabel},
    {WC_EDIT, u"", 5025, 66, 26, 230, 12, kEdit},
    {WC_BUTTON, u"Browse...", 5026, 303, 26, 50, 14, kPush},
    {WC_STATIC, u"Title:", kNoId, 7, 44, 56, 12, kLabel},
    {WC_EDIT, u"", 5024, 66, 44, 287, 12, kEdit},
    {WC_STATIC, u"Artist:", kNoId, 7, 61, 56, 12, kLabel},
    {WC_EDIT, u"", 5027, 66, 61, 287, 12, kEdit},
    {WC_BUTTON, u"OK", IDOK, 249, 90, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Cancel", IDCANCEL, 303, 90, 50, 14, kPush},
};

// Group boxes and labels first (beneath), then the focusable controls in tab order.
const CDialogItem kSettingsItems[] = {
    {WC_BUTTON, u"General", kNoId, 6, 4, 338, 100, kGroup},
    {WC_BUTTON, u"Colors", kNoId, 5, 108, 338, 68, kGroup},
    {WC_BUTTON, u"Playlist", kNoId, 6, 180, 338, 50, kGroup},
    {WC_BUTTON, u"Controls", kNoId, 5, 234, 338, 32, kGroup},
    {WC_BUTTON, u"Box Shadow", kNoId, 6, 270, 338, 50, kGroup},
    {WC_BUTTON, u"Visible UI", kNoId, 6, 324, 338, 54, kGroup},
    {WC_STATIC, u"Font name:", kNoId, 12, 16, 52, 12, kLabel},
    {WC_STATIC, u"Font size:", kNoId, 12, 33, 40, 12, kLabel},
    {WC_STATIC, u"Preset:", kNoId, 12, 50, 52, 12, kLabel},
    {WC_STATIC, u"Border width:", kNoId, 12, 67, 64, 12, kLabel},
    {WC_STATIC, u"Brand text:", kNoId, 12, 84, 52, 12, kLabel},
    {WC_STATIC, u"Cover size:", kNoId, 186, 16, 44, 12, kLabel},
    {WC_STATIC, u"Layout:", kNoId, 186, 33, 44, 12, kLabel},
    {WC_STATIC, u"Padding:", kNoId, 186, 50, 53, 12, kLabel},
    {WC_STATIC, u"Border radius:", kNoId, 186, 67, 64, 12, kLabel},
    {WC_STATIC, u"Spacing:", kNoId, 186, 84, 53, 12, kLabel},
    {WC_STATIC, u"Track:", kNoId, 11, 120, 64, 12, kLabel},
    {WC_STATIC, u"Active:", kNoId, 11, 137, 64, 12, kLabel},
    {WC_STATIC, u"Glass:", kNoId, 11, 154, 64, 12, kLabel},
    {WC_STATIC, u"Glow:", kNoId, 186, 120, 40, 12, kLabel},
    {WC_STATIC, u"Accent:", kNoId, 186, 137, 64, 12, kLabel},
    {WC_STATIC, u"Ambient:", kNoId, 186, 154, 48, 12, kLabel},
    {WC_STATIC, u"Text:", kNoId, 12, 192, 64, 12, kLabel},
    {WC_STATIC, u"Background:", kNoId, 12, 209, 65, 12, kLabel},
    {WC_STATIC, u"Padding horizontal:", kNoId, 186, 192, 65, 12, kLabel},
    {WC_STATIC, u"Padding vertical:", kNoId, 186, 209, 62, 12, kLabel},
    {WC_STATIC, u"Color:", kNoId, 12, 246, 64, 12, kLabel},
    {WC_STATIC, u"Size:", kNoId, 186, 246, 24, 12, kLabel},
    {WC_STATIC, u"Radius:", kNoId, 265, 246, 30, 12, kLabel},
    {WC_STATIC, u"Shadow:", kNoId, 12, 282, 60, 12, kLabel},
    {WC_STATIC, u"Offset x:", kNoId, 12, 299, 41, 12, kLabel},
    {WC_STATIC, u"Alpha:", kNoId, 186, 282, 26, 12, kLabel},
    {WC_STATIC, u"Blur:", kNoId, 186, 299, 26, 12, kLabel},
    // The focusable controls in tab order; each up-down follows its edit box.
    {WC_EDIT, u"", 5030, 257, 67, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 5032, 0, 0, 0, 0, kUpDown},
    {WC_COMBOBOX, u"", 5043, 79, 16, 80, 99, kList | CBS_SORT},
    {WC_COMBOBOX, u"", 5042, 79, 33, 40, 99, kList},
    {WC_BUTTON, u"Glass", 151, 79, 154, 80, 12, kPicker},
    {WC_BUTTON, u"Background", 154, 80, 209, 80, 12, kPicker},
    {WC_BUTTON, u"Text", 156, 80, 192, 80, 12, kPicker},
    {WC_EDIT, u"", 5062, 257, 50, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 5065, 0, 0, 0, 0, kUpDown},
    {WC_EDIT, u"", 5070, 257, 192, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 5071, 0, 0, 0, 0, kUpDown},
    {WC_EDIT, u"", 5072, 257, 209, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 5073, 0, 0, 0, 0, kUpDown},
    {WC_BUTTON, u"Track", 160, 79, 120, 80, 12, kPicker},
    {WC_BUTTON, u"Active", 161, 79, 137, 80, 12, kPicker},
    {WC_EDIT, u"", 5078, 257, 84, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 5079, 0, 0, 0, 0, kUpDown},
    {WC_BUTTON, u"Accent", 162, 257, 137, 80, 12, kPicker},
    {WC_EDIT, u"", 5092, 257, 16, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 5093, 0, 0, 0, 0, kUpDown},
    {WC_COMBOBOX, u"", 5097, 79, 50, 80, 80, kList},
    {WC_EDIT, u"", 5119, 79, 84, 80, 12, kEdit},
    {WC_COMBOBOX, u"", 5096, 257, 33, 80, 50, kList},
    {WC_BUTTON, u"Color", 164, 79, 246, 80, 12, kPicker},
    {WC_EDIT, u"", 5034, 220, 246, 36, 12, kEdit},
    {UPDOWN_CLASS, u"", 5035, 0, 0, 0, 0, kUpDown},
    {WC_EDIT, u"", 5031, 301, 246, 36, 12, kEdit},
    {UPDOWN_CLASS, u"", 5033, 0, 0, 0, 0, kUpDown},
    {WC_BUTTON, u"", 153, 80, 282, 80, 12, kPicker},
    {WC_EDIT, u"", 609, 79, 299, 36, 12, kEdit},
    {UPDOWN_CLASS, u"", 611, 0, 0, 0, 0, kUpDown},
    {WC_EDIT, u"", 610, 123, 299, 36, 12, kEdit},
    {UPDOWN_CLASS, u"", 612, 0, 0, 0, 0, kUpDown},
    {WC_EDIT, u"", 1006, 257, 282, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 615, 0, 0, 0, 0, kUpDown},
    {WC_EDIT, u"", 1005, 257, 299, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 614, 0, 0, 0, 0, kUpDown},
    {WC_EDIT, u"", 5088, 79, 67, 40, 12, kEdit},
    {UPDOWN_CLASS, u"", 5089, 0, 0, 0, 0, kUpDown},
    {WC_BUTTON, u"Ambient", 5100, 12, 336, 48, 10, kCheck},
    {WC_BUTTON, u"Playlist", 5101, 68, 336, 48, 10, kCheck},
    {WC_BUTTON, u"Header", 5102, 128, 336, 44, 10, kCheck},
    {WC_BUTTON, u"Brand", 5103, 178, 336, 42, 10, kCheck},
    {WC_BUTTON, u"Artwork", 5105, 234, 336, 50, 10, kCheck},
    {WC_BUTTON, u"Title", 5106, 12, 350, 38, 10, kCheck},
    {WC_BUTTON, u"Artist", 5107, 68, 350, 40, 10, kCheck},
    {WC_BUTTON, u"Progress", 5108, 128, 350, 50, 10, kCheck},
    {WC_BUTTON, u"Current", 5109, 178, 350, 50, 10, kCheck},
    {WC_BUTTON, u"Duration", 5110, 234, 350, 52, 10, kCheck},
    {WC_BUTTON, u"Shuffle", 5111, 293, 336, 48, 10, kCheck},
    {WC_BUTTON, u"Previous", 5112, 12, 364, 52, 10, kCheck},
    {WC_BUTTON, u"Play/Pause", 5113, 68, 364, 60, 10, kCheck},
    {WC_BUTTON, u"Next", 5114, 128, 364, 38, 10, kCheck},
    {WC_BUTTON, u"Repeat", 5115, 178, 364, 48, 10, kCheck},
    {WC_BUTTON, u"Volume", 5116, 234, 364, 50, 10, kCheck},
    {WC_BUTTON, u"Ambient", 5117, 257, 154, 80, 12, kPicker},
    {WC_BUTTON, u"Glow", 5118, 257, 120, 80, 12, kPicker},
};

} // namespace

// A const object at namespace scope is local to its file unless declared extern first, so the
// header included above is what makes this name visible to the linker.
const CDialogTemplate kTracksTemplate{IDD_TRACKS,
                                      kPage,
                                      0,
                                      0,
                                      350,
                                      356,
                                      u"Tracks",
                                      8,
                                      u"MS Sans Serif",
                                      kTracksItems,
                                      static_cast<int>(std::size(kTracksItems))};
// The lowest group box ends at 324 + 54 = 378, so 383 leaves 5 units below it; another row of
// check boxes needs both heights raised.
const CDialogTemplate kSettingsTemplate{IDD_SETTINGS,
                                        kPage,
                                        0,
                                        0,
                                        350,
                                        383,
                                        u"Settings",
                                        8,
                                        u"MS Sans Serif",
                                        kSettingsItems,
                                        static_cast<int>(std::size(kSettingsItems))};
// The only template here with the popup style, since it opens as a window of its own and not
// inside the sheet.
const CDialogTemplate kTrackTemplate{IDD_TRACK,
                                     kModal,
                                     0,
                                     0,
                                     360,
                                     110,
                                     u"Track",
                                     8,
                                     u"MS Sans Serif",
                                     kTrackItems,
                                     static_cast<int>(std::size(kTrackItems))};

// The result points at static data, so callers must not free it, and it stays valid as long as the
// module is loaded. A new template needs a case here to be found by id.
const CDialogTemplate* FindDialogTemplate(WORD id) {
    switch (id) {
    case IDD_TRACKS:
        return &kTracksTemplate;
    case IDD_SETTINGS:
        return &kSettingsTemplate;
    case IDD_TRACK:
        return &kTrackTemplate;
    default:
        return nullptr;
    }
}
