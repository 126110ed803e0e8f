// Property dialogs driven headless: initial control state, live changes, OK, Cancel.
#include "module_fixture.h"

namespace corefilters_test {
namespace {

using namespace GrabLib;
using dialogs::HeadlessDriver;
using dialogs::Window;

// Returns the item strings of the dialog's control with this id.
std::vector<std::u16string> itemsOf(const Window& dialog, int id) { return dialog.control(id)->items(); }

TEST_F(ModuleTest, DeBayerDialogSelectsLiveAndCancelRestores) {
  auto filter = createFilter(u"DeBayer");
  IParameterCtrl& params = parametersOf(*filter);
  // The queued actions run in order while showDialog below keeps the dialog open.
  driver_.queueScript({
      HeadlessDriver::inspect([](Window& dialog) {
        EXPECT_EQ(dialog.dialogTemplate()->title, u"DeBayer Filter Properties");
        EXPECT_EQ(itemsOf(dialog, 1002), (std::vector<std::u16string>{u"RG", u"GB", u"GR", u"BG"}));
        EXPECT_EQ(itemsOf(dialog, 1004), (std::vector<std::u16string>{u"Nearest Color", u"Bilinear", u"Edge Sensing"}));
        // The pattern list follows the Start Pattern values, index 2 being "GR", and the mode list
        // the Mode values, so these selections are the filter's defaults 2 and 1.
        EXPECT_EQ(dialog.control(1002)->selection(), 2);
        EXPECT_EQ(dialog.control(1004)->selection(), 1);
      }),
      HeadlessDriver::select(1002, 0),
      HeadlessDriver::select(1004, 2),
      HeadlessDriver::inspect([&](Window&) {
        EXPECT_EQ(getLong(*filter, u"Start Pattern"), 0) << "applies at once";
        EXPECT_EQ(getLong(*filter, u"Mode"), 2);
      }),
      HeadlessDriver::click(IDCANCEL),
  });
  // showDialog answers true after Cancel too; the selections applied live are then undone back to
  // 2 and 1.
  EXPECT_TRUE(params.showDialog(nullptr));
  EXPECT_EQ(getLong(*filter, u"Start Pattern"), 2);
  EXPECT_EQ(getLong(*filter, u"Mode"), 1);

  driver_.queueScript({HeadlessDriver::select(1004, 0), HeadlessDriver::click(IDOK)});
  EXPECT_TRUE(params.showDialog(nullptr));
  EXPECT_EQ(getLong(*filter, u"Mode"), 0);
  // The dialog ended through its own OK handling, not by the driver closing it.
  EXPECT_EQ(driver_.dialogs().back().endCode, IDOK);
  EXPECT_FALSE(driver_.dialogs().back().closedByDriver);
}

TEST_F(ModuleTest, DialogsEndOnlyOnPlainOkAndCancelCommands) {
  auto filter = createFilter(u"DeNoise");
  driver_.queueScript({
      HeadlessDriver::inspect([](Window& dialog) {
        // The high word of wParam is the notification code; with 1 and 5 these commands are not
        // plain button clicks, so neither ends the dialog, and only the click queued next closes
        // it with IDOK.
        dialog.sendToProcedure(WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
        dialog.sendToProcedure(WM_COMMAND, MAKEWPARAM(IDCANCEL, 5), 0);
        EXPECT_FALSE(dialog.ended());
      }),
      HeadlessDriver::click(IDOK),
  });
  EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  EXPECT_EQ(driver_.dialogs().back().endCode, IDOK);
}

TEST_F(ModuleTest, RotateFlipDialogRefusesACrossGroupTurnWhileStreaming) {
  auto filter = createFilter(u"Rotate Flip");
  // Flip H set before the stream starts shows as box 1008 ticked below, with 1007 for Flip V.
  ASSERT_EQ(setBool(*filter, u"Flip H", true), ParamOk);
  startStreamFor(*filter, frameType(MEDIASUBTYPE_RGB24, 8, 4));
  driver_.queueScript({
      HeadlessDriver::inspect([](Window& dialog) {
        EXPECT_EQ(itemsOf(dialog, 1006), (std::vector<std::u16string>{u"0\u00B0", u"90\u00B0", u"180\u00B0", u"-90\u00B0"}));
        EXPECT_EQ(dialog.control(1006)->selection(), 0);
        EXPECT_TRUE(dialog.control(1008)->checked());
        EXPECT_FALSE(dialog.control(1007)->checked());
      }),
      HeadlessDriver::select(1006, 1),
      HeadlessDriver::inspect([](Window& dialog) { EXPECT_EQ(dialog.control(1006)->selection(), 0) << "back to 0"; }),
      HeadlessDriver::select(1006, 2),
      HeadlessDriver::click(1007),
      HeadlessDriver::click(1008),
      HeadlessDriver::click(IDOK),
  });
  EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  // Turning the 8 x 4 stream by 90 degrees would give a 4 x 8 output, so that selection is refused
  // with one message box and the combo goes back to 0; 180 keeps the frame size and is accepted,
  // as are the two flips.
  ASSERT_EQ(driver_.messages().size(), 1u);
  EXPECT_EQ(driver_.messages()[0].text, u"Error: Can't change output format in live mode");
  EXPECT_EQ(driver_.messages()[0].caption, u"Rotate-Flip Filter");
  EXPECT_EQ(driver_.messages()[0].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(getLong(*filter, u"Rotation Angle"), 180);
  VARIANT v;
  ASSERT_EQ(parametersOf(*filter).getValue(u"Flip V", &v), ParamOk);
  // The two clicks toggled both boxes: Flip V turned on and Flip H turned off.
  EXPECT_EQ(v.boolVal, VARIANT_TRUE);
  ASSERT_EQ(parametersOf(*filter).getValue(u"Flip H", &v), ParamOk);
  EXPECT_EQ(v.boolVal, VARIANT_FALSE);

  filter->stopStream();
  driver_.queueScript({HeadlessDriver::select(1006, 3), HeadlessDriver::click(IDOK)});
  EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  // The -90° entry is stored as 270, and with the stream stopped no message box is added.
  EXPECT_EQ(getLong(*filter, u"Rotation Angle"), 270);
  EXPECT_EQ(driver_.messages().size(), 1u);
}

TEST_F(ModuleTest, DeNoiseDialogChangesTheLevelEvenWhileStreamingAndCancelCannotTakeItBack) {
  auto filter = createFilter(u"DeNoise");
  driver_.queueScript({
      HeadlessDriver::inspect([](Window& dialog) {
        // Trackbar 1009 holds the level from 0 to 5, and text 1010 shows the group size 2^level: 4
        // at level 2, 32 at level 5.
        const Window& level = *dialog.control(1009);
        EXPECT_EQ(level.rangeMin(), 0);
        EXPECT_EQ(level.rangeMax(), 5);
        EXPECT_EQ(level.position(), 2);
        EXPECT_EQ(dialog.control(1010)->text(), u"4");
      }),
      HeadlessDriver::scroll(1009, 9),  // the trackbar stops at 5
      HeadlessDriver::inspect([](Window& dialog) { EXPECT_EQ(dialog.control(1010)->text(), u"32"); }),
      HeadlessDriver::click(IDCANCEL),
  });
  EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  EXPECT_EQ(getLong(*filter, u"DeNoise Level"), 2) << "stopped: Cancel restores";

  FrameTypeInfo type = frameType(MEDIASUBTYPE_Y800, 2, 1);
  startStreamFor(*filter, type);
  MemoryFrame in(type), out(type);
  EXPECT_EQ(filter->processFrame(&in, &out), 1);  // first frame of a group of four
  driver_.queueScript({HeadlessDriver::scroll(1009, 1), HeadlessDriver::click(IDCANCEL)});
  EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  // Level 1 arrived through the dialog while streaming, a change setLong alone would refuse with
  // ParamBusy.
  EXPECT_EQ(getLong(*filter, u"DeNoise Level"), 1) << "streaming: the setter refuses the snapshot";
  EXPECT_EQ(filter->processFrame(&in, &out), 1) << "a new group of two started";
  EXPECT_EQ(filter->processFrame(&in, &out), 0);
}

TEST_F(ModuleTest, RoiDialogShowsTheRegionAndLocksTheSizeWhileStreaming) {
  auto filter = createFilter(u"ROI");
  ASSERT_EQ(setLong(*filter, u"Width", 320), ParamOk);
  ASSERT_EQ(setLong(*filter, u"Height", 480), ParamOk);
  startStreamFor(*filter, frameType(MEDIASUBTYPE_RGB24, 640, 480));
  driver_.queueScript({
      HeadlessDriver::inspect([](Window& dialog) {
        // Left moves in steps of 8 pixels: (640 - 320) / 8 = 40 is the last position, and position
        // 25 below shows as 200; top has no room because the height fills all 480 rows.
        EXPECT_EQ(dialog.control(1011)->rangeMax(), 40);
        EXPECT_EQ(dialog.control(1012)->rangeMax(), 0);
        // The width trackbar also counts in 8-pixel steps, 320 / 8 = 40, while the height trackbar
        // counts rows.
        EXPECT_EQ(dialog.control(1013)->position(), 40);
        EXPECT_EQ(dialog.control(1014)->position(), 480);
        // While streaming the size trackbars 1013 and 1014 and the texts 1016 to 1018 are
        // disabled, while the position trackbars and text 1015 stay usable.
        for (int id : {1013, 1014, 1016, 1017, 1018}) EXPECT_FALSE(dialog.control(id)->enabled()) << id;
        for (int id : {1011, 1012, 1015}) EXPECT_TRUE(dialog.control(id)->enabled()) << id;
        EXPECT_EQ(dialog.control(1017)->text(), u"320");
      }),
      HeadlessDriver::scroll(1011, 25),
      HeadlessDriver::inspect([](Window& dialog) { EXPECT_EQ(dialog.control(1015)->text(), u"200"); }),
      HeadlessDriver::scroll(1013, 10),  // disabled: ignored
      HeadlessDriver::click(IDOK),
  });
  EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  // The fourth action, the scroll of the disabled 1013, is the only one not taken.
  EXPECT_EQ(driver_.dialogs().back().actionsTaken, (std::vector<bool>{true, true, true, false, true}));
  EXPECT_EQ(getLong(*filter, u"Left"), 200);
  EXPECT_EQ(getLong(*filter, u"Width"), 320);
  filter->stopStream();

  // After the stop the width trackbar works again: position 10 gives 10 * 8 = 80.
  driver_.queueScript({HeadlessDriver::scroll(1013, 10), HeadlessDriver::scroll(1012, 7),
                       HeadlessDriver::inspect([](Window& dialog) {
                         EXPECT_EQ(dialog.control(1017)->text(), u"80");
                         EXPECT_EQ(dialog.control(1016)->text(), u"7");
                       }),
                       HeadlessDriver::close()});
  EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  EXPECT_EQ(getLong(*filter, u"Width"), 320) << "closed: the snapshot came back";
  // Top 0 comes back as well as the width, undoing both scrolls.
  EXPECT_EQ(getLong(*filter, u"Top"), 0);
}

TEST_F(ModuleTest, DialogTemplatesAndFiltersWithoutDialogs) {
  struct Case {
    const char16_t* filter;
    int id;
    const char16_t* title;
    int width, height;
  } cases[] = {{u"DeBayer", 101, u"DeBayer Filter Properties", 198, 49},
               {u"Rotate Flip", 102, u"Rotate and Flip Properties", 188, 71},
               {u"DeNoise", 103, u"DeNoise Properties", 234, 46},
               {u"ROI", 104, u"ROI Filter Properties", 254, 94}};
  // Every template must use MS Shell Dlg at 8 points and place OK at y 7 and Cancel at y 24, with
  // OK's right edge 7 units inside the dialog: 198 - 7 = 191 for DeBayer.
  for (const auto& c : cases) {
    auto filter = createFilter(c.filter);
    EXPECT_TRUE(parametersOf(*filter).hasDialog());
    driver_.queueScript({HeadlessDriver::inspect([&](Window& dialog) {
      const auto& t = *dialog.dialogTemplate();
      EXPECT_EQ(t.id, c.id);
      EXPECT_EQ(t.title, c.title);
      EXPECT_EQ(t.fontName, u"MS Shell Dlg");
      EXPECT_EQ(t.fontPoints, 8);
      EXPECT_EQ(t.width, c.width);
      EXPECT_EQ(t.height, c.height);
      const auto& ok = *dialog.control(IDOK)->controlTemplate();
      const auto& cancel = *dialog.control(IDCANCEL)->controlTemplate();
      EXPECT_EQ(ok.kind, dialogs::ControlKind::DefaultButton);
      EXPECT_EQ(ok.y, 7);
      EXPECT_EQ(cancel.y, 24);
      EXPECT_EQ(ok.x + ok.width, c.width - 7);
      EXPECT_EQ(cancel.width, 50);
      EXPECT_EQ(cancel.height, 14);
    })});
    EXPECT_TRUE(parametersOf(*filter).showDialog(nullptr));
  }
  // Bayer to Y800 has no parameters dialog, so showDialog answers false.
  auto plain = createFilter(u"Bayer to Y800");
  EXPECT_FALSE(parametersOf(*plain).hasDialog());
  EXPECT_FALSE(parametersOf(*plain).showDialog(nullptr));

  // With no dialog driver set, showDialog answers false even for a filter that has a dialog.
  dialogs::setDialogDriver(nullptr);
  auto roi = createFilter(u"ROI");
  EXPECT_FALSE(parametersOf(*roi).showDialog(nullptr)) << "no window system: not shown";
}

}  // namespace
}  // namespace corefilters_test
