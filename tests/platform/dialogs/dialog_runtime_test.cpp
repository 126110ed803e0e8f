// The modal-dialog runtime with the headless driver, through a dialog of the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/dialog_api.h"
#include "dialogs/headless_driver.h"

namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;
using dialogs::HeadlessDriver;
using dialogs::Window;

// Controls 10 and 11 get the same three strings, but only 11 has CBS_SORT, so 10 keeps insertion
// order and 11 comes back sorted. Control 12 is the trackbar that the procedure sets up during
// WM_INITDIALOG.
constexpr ControlTemplate kControls[] = {
    {10, ControlKind::DropDownList, 5, 5, 60, 40, u"", CBS_DROPDOWNLIST},
    {11, ControlKind::DropDownList, 5, 20, 60, 40, u"", CBS_DROPDOWNLIST | CBS_SORT},
    {12, ControlKind::Trackbar, 5, 35, 60, 15, u"", TBS_NOTICKS},
    {13, ControlKind::AutoCheckBox, 5, 50, 60, 10, u"Tick", 0},
    {14, ControlKind::Static, 5, 65, 60, 8, u"Static", SS_CENTER},
    {IDOK, ControlKind::DefaultButton, 80, 7, 50, 14, u"OK", 0},
    {IDCANCEL, ControlKind::PushButton, 80, 24, 50, 14, u"Cancel", 0},
};
// The dialog template: id 500, caption, font and size, frame style, and the controls above.
const DialogTemplate kDialog{500, u"Test", u"MS Shell Dlg", 8, 140, 80, DS_MODALFRAME, kControls};

// What the procedure saw, in order.
struct Message {
  UINT message;
  WPARAM wParam;
  // Read inside the procedure because the lParam window is only valid while the dialog exists.
  int sourceId;  // the control a scroll came from, read while the dialog exists
};
// Cleared in SetUp, so each test compares only the messages of its own dialog.
std::vector<Message> seen;
// The active window seen at WM_INITDIALOG; being non-null shows the dialog is already active
// before its own initialisation.
HWND activeDuringInit = nullptr;

// Records every message. At init it stores lParam as user data, so the first test can see the 1234
// passed to DialogBoxIndirectParam. OK ends the dialog with 7 and Cancel with IDCANCEL. It returns
// 0 for every message.
INT_PTR procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back({message, wParam, message == WM_HSCROLL ? GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0});
  if (message == WM_INITDIALOG) {
    activeDuringInit = GetActiveWindow();
    SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
    for (const char16_t* item : {u"b", u"c", u"a"}) {
      SendDlgItemMessage(dialog, 10, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      SendDlgItemMessage(dialog, 11, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // Range 2..9, then position 20. The trackbar clamps that to 9, which the first test checks.
    SendDlgItemMessage(dialog, 12, TBM_SETRANGEMIN, 1, 2);
    SendDlgItemMessage(dialog, 12, TBM_SETRANGEMAX, 1, 9);
    SendDlgItemMessage(dialog, 12, TBM_SETPOS, 1, 20);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 7);
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return 0;
}

// installed_ takes driver_, and members are built in declaration order. driver_ must therefore
// stay declared first, so it exists before installation and outlives it.
class DialogRuntime : public ::testing::Test {
 protected:
  void SetUp() override { seen.clear(); }
  HeadlessDriver driver_;
  dialogs::ScopedDialogDriver installed_{driver_};
};

TEST_F(DialogRuntime, ControlsKeepTheirStateAsTheProgramSetsIt) {
  // The inspection runs inside the modal loop. Once the script is used up the dialog closes, and
  // DialogBoxIndirectParam returns IDCANCEL.
  driver_.queueScript({HeadlessDriver::inspect([](Window& dialog) {
    EXPECT_EQ(GetWindowLongPtr(&dialog, GWLP_USERDATA), 1234);
    EXPECT_EQ(dialog.control(10)->items(), (std::vector<std::u16string>{u"b", u"c", u"a"}));
    EXPECT_EQ(dialog.control(11)->items(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    // Index 5 of a three-item list fails with CB_ERR and leaves no selection, as the next check
    // shows.
    EXPECT_EQ(SendDlgItemMessage(&dialog, 10, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendDlgItemMessage(&dialog, 10, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendDlgItemMessage(&dialog, 10, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendDlgItemMessage(&dialog, 10, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessage(&dialog, 12, TBM_GETPOS, 0, 0), 9) << "clamped to the range";
    EXPECT_EQ(SendDlgItemMessage(&dialog, 12, TBM_GETRANGEMIN, 0, 0), 2);
    // With the signed flag set, the unsigned argument is shown as -5.
    EXPECT_TRUE(SetDlgItemInt(&dialog, 14, static_cast<UINT>(-5), true));
    EXPECT_EQ(dialog.control(14)->text(), u"-5");
    // There is no control 99, so setting its text fails.
    EXPECT_FALSE(SetDlgItemText(&dialog, 99, u"x"));
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(&dialog, 13)), 13);
    EXPECT_EQ(GetActiveWindow(), &dialog);
  })});
  EXPECT_EQ(DialogBoxIndirectParam(kDialog, nullptr, procedure, 1234), IDCANCEL);
  EXPECT_NE(activeDuringInit, nullptr) << "the dialog is the innermost one from its initialisation on";
}

TEST_F(DialogRuntime, UserActsSendTheNotificationsARealControlSends) {
  // The trackbar starts at 9. Scrolling to -4 lands on the range minimum 2, not on 9 minus 4. The
  // second click on 13 comes after it is disabled in the inspection.
  driver_.queueScript({
      HeadlessDriver::select(10, 2),
      HeadlessDriver::select(10, 3),  // no such entry
      HeadlessDriver::scroll(12, -4),
      HeadlessDriver::click(13),
      HeadlessDriver::inspect([](Window& dialog) {
        EXPECT_EQ(dialog.control(10)->selection(), 2);
        EXPECT_EQ(dialog.control(12)->position(), 2);
        EXPECT_TRUE(dialog.control(13)->checked());
        EnableWindow(GetDlgItem(&dialog, 13), false);
      }),
      HeadlessDriver::click(13),
      HeadlessDriver::click(IDOK),
      HeadlessDriver::click(IDCANCEL),  // after the end: not played
  });
  EXPECT_EQ(DialogBoxIndirectParam(kDialog, nullptr, procedure, 0), 7);
  // One flag per played action. Selecting entry 3 of three and clicking the disabled box both
  // fail. The Cancel click after OK is never played, so the list has seven entries, not eight.
  EXPECT_EQ(driver_.dialogs().back().actionsTaken, (std::vector<bool>{true, false, true, true, true, false, true}));
  // The failed select and the disabled click send nothing. The scroll sends two WM_HSCROLL
  // messages: the final position, then the end of tracking.
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_INITDIALOG, 0},
      {WM_COMMAND, MAKEWPARAM(10, CBN_SELCHANGE)},
      {WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 2)},
      {WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0)},
      {WM_COMMAND, MAKEWPARAM(13, BN_CLICKED)},
      {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].message, expected[i].first) << i;
    EXPECT_EQ(seen[i].wParam, expected[i].second) << i;
  }
  // seen[2] is the first WM_HSCROLL, and its lParam named the trackbar.
  EXPECT_EQ(seen[2].sourceId, 12) << "scrolls carry the trackbar";
}

// Only one action, so the driver itself closes the dialog. Afterwards there is no active window
// left.
TEST_F(DialogRuntime, AnUnfinishedScriptClosesLikeTheCloseBox) {
  driver_.queueScript({HeadlessDriver::select(10, 0)});
  EXPECT_EQ(DialogBoxIndirectParam(kDialog, nullptr, procedure, 0), IDCANCEL);
  EXPECT_TRUE(driver_.dialogs().back().closedByDriver);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(DialogRuntime, MessageBoxesAndScreenDepthGoThroughTheDriver) {
  // The driver answers IDOK and records the text and caption.
  EXPECT_EQ(MessageBox(nullptr, u"Text", u"Title", MB_OK | MB_ICONERROR), IDOK);
  ASSERT_EQ(driver_.messages().size(), 1u);
  EXPECT_EQ(driver_.messages()[0].text, u"Text");
  EXPECT_EQ(driver_.messages()[0].caption, u"Title");
  driver_.setScreenBitsPerPixel(24);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
  // A capability index with no entry gives 0.
  EXPECT_EQ(GetDeviceCaps(screen, 99), 0);
  ReleaseDC(nullptr, screen);
}

// With no driver installed, a dialog gives -1 and a message box gives 0. Screen depth still
// answers 32.
TEST(DialogRuntimeWithoutDriver, NothingCanBeShown) {
  EXPECT_EQ(DialogBoxIndirectParam(kDialog, nullptr, procedure, 0), -1);
  EXPECT_EQ(MessageBox(nullptr, u"x", u"y", MB_OK), 0);
  EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), BITSPIXEL), 32);
}

}  // namespace
