// The window-free parts of the main program: keep-on-screen, the recent list, the command line.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "app/settings/settings_store.h"
#include "app/ui/main/command_line.h"
#include "app/ui/main/desktop_bounds.h"
#include "app/ui/main/first_start_size.h"
#include "app/ui/main/recent_files.h"

namespace {

TEST(KeepOnScreen, MovesOnlyWindowsBeyondAllMonitorsBack) {
  const QList<QRect> one = {QRect(0, 0, 1920, 1080)};
  const QList<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, -200, 1280, 1024)};
  const QList<QRect> leftOfPrimary = {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)};
  struct Case {
    QList<QRect> monitors;
    QPoint stored;
    QPoint expected;
  } cases[] = {
      {one, {3000, 100}, {0, 100}},
      {one, {-500, 100}, {-500, 100}},  // only the far edges are checked
      {one, {100, 1200}, {100, 0}},
      {one, {1920, 1080}, {1920, 1080}},  // exactly on the bound stays
      {one, {5000, 5000}, {0, 0}},
      {two, {3000, 100}, {3000, 100}},  // on the second monitor
      {two, {3300, 100}, {0, 100}},
      {leftOfPrimary, {-1000, 50}, {-1000, 50}},
      {{}, {10, 10}, {0, 0}},  // no monitor at all: the empty rectangle at the origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.x() << "," << c.stored.y());
    EXPECT_EQ(KeepOnScreen(c.stored, DesktopBounds(c.monitors)), c.expected);
  }
}

TEST(DesktopBounds, SpansEveryMonitorFromTheOrigin) {
  const DesktopRect r =
      DesktopBounds({QRect(100, 50, 800, 600), QRect(-1280, 200, 1280, 1024)});
  EXPECT_EQ(r.left, -1280);
  EXPECT_EQ(r.top, 0);  // starts at (0, 0, 0, 0)
  EXPECT_EQ(r.right, 900);
  EXPECT_EQ(r.bottom, 1224);
}

TEST(FirstStartSize, PreferredAsFarAsTheScreenHoldsIt) {
  const QSize classic(650, 490);
  const QSize preferred(1000, 600);
  const QSize frame(10, 30);
  struct Case {
    QPoint topLeft;
    QRect available;
    QSize expected;
  } cases[] = {
      {{100, 100}, QRect(0, 0, 1920, 1050), preferred},
      {{100, 100}, QRect(0, 0, 1280, 770), preferred},  // 100 + 600 + 30 + 40 spare
      {{100, 100}, QRect(0, 0, 1280, 729), QSize(1000, 599)},  // one pixel short at the bottom
      {{100, 100}, QRect(0, 0, 1109, 800), QSize(999, 600)},   // one pixel short at the right
      {{100, 100}, QRect(0, 0, 1024, 768), QSize(914, 600)},   // a 1024 x 768 screen
      {{100, 100}, QRect(0, 0, 700, 500), classic},     // a tiny screen keeps the old default
      {{-500, 100}, QRect(0, 0, 1920, 1050), classic},  // partly off the screen
      {{100, 100}, QRect(), classic},                   // no screen known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.available.width() << "x" << c.available.height());
    EXPECT_EQ(FirstStartSize(c.topLeft, classic, preferred, frame, c.available), c.expected);
  }
  // Never smaller than the classic size in either direction.
  EXPECT_EQ(FirstStartSize({0, 0}, classic, QSize(900, 400), frame, QRect(0, 0, 1920, 1080)),
            QSize(900, 490));
}

TEST(FirstStartSize, StoredSizeMarksALaterStart) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ini"));
  TSettingsStore store(file);
  EXPECT_FALSE(MainWindowSizeStored(store));
  QSettings(file, QSettings::IniFormat).setValue("Top", 5);
  EXPECT_FALSE(MainWindowSizeStored(store));  // a position alone is not a size
  QSettings(file, QSettings::IniFormat).setValue("Width", 900);
  EXPECT_TRUE(MainWindowSizeStored(store));
  TSettings settings;
  TSettingsStore fresh(dir.filePath(QStringLiteral("t.ini")));
  fresh.Save(settings);  // a first run's close writes the size
  EXPECT_TRUE(MainWindowSizeStored(fresh));
}

TEST(RecentFiles, NewestFirstAtMostFourNoDuplicates) {
  QTemporaryDir dir;
  TSettingsStore store(dir.filePath(QStringLiteral("s.ini")));
  store.WriteHistory({"/p/a.xylm", "/p/b.xylm"});
  TRecentFiles hl(store);
  EXPECT_EQ(hl.Files(), (QStringList{"/p/a.xylm", "/p/b.xylm"}));
  hl.Add("/p/c.xylm");
  hl.Add("/p/b.xylm");  // moves up
  hl.Add("/p/d.xylm");
  hl.Add("/p/e.xylm");
  EXPECT_EQ(hl.Files(), (QStringList{"/p/e.xylm", "/p/d.xylm", "/p/b.xylm", "/p/c.xylm"}));
  EXPECT_EQ(store.ReadHistory(), (QStringList{"/p/a.xylm", "/p/b.xylm"}));  // not yet written
  hl.Save();
  EXPECT_EQ(TRecentFiles(store).Files(), hl.Files());
}

TEST(CommandLine, FirstPlainArgumentIsTheProjectSimulateAnywhere) {
  struct Case {
    QStringList args;
    QString project;
    bool simulate;
    bool legacyBox = false;
  } cases[] = {
      {{"xylomet"}, "", false},
      {{"xylomet", "--simulate"}, "", true},
      {{"xylomet", "/d/a.xylm"}, "/d/a.xylm", false},
      {{"xylomet", "--simulate", "/d/a.xylm", "/d/b.xylm"}, "/d/a.xylm", true},
      {{"xylomet", "/d/a.xylm", "--simulate"}, "/d/a.xylm", true},
      {{"xylomet", "--simulate-legacy", "/d/a.xylm"}, "/d/a.xylm", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.projectFile, c.project);
    EXPECT_EQ(parsed.simulate, c.simulate);
    EXPECT_EQ(parsed.legacyBox, c.legacyBox);
  }
}

}  // namespace
