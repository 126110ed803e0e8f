// xylomet-simulator: the operator's side of the simulated measuring table, a program of its own
// so that the program's user interface (busy, or showing a modal message box) never holds up the
// crank or the trigger. `--table NAME` opens the shared state that `xylomet --simulate` created;
// the window closes itself when that program has gone. With XYLOMET_BUS_LOG naming a file in
// its environment it appends the table's bus events there ("<steady-clock ns> <kind>" a line:
// L count latch, P preset load, T trigger seen, X/Y/Z motor channel 0/1/2 started, x/y/z
// stopped), which measuring scripts read.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "sim/heard_tones.h"
#include "sim/measuring_table.h"
#include "sim/simulated_station.h"
#include "simulator_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("xylomet-simulator"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The simulated measuring table of XYLOMET"));
  parser.addHelpOption();
  const QCommandLineOption tableOption(QStringLiteral("table"),
                                       QStringLiteral("Shared state of the table to open."),
                                       QStringLiteral("name"));
  parser.addOption(tableOption);
  parser.process(app);
  const std::string name = parser.value(tableOption).toStdString();
  std::shared_ptr<SharedTableState> state = SharedTableState::OpenNamed(name);
  if (!state) {
    std::fprintf(stderr, "xylomet-simulator: no simulated table named \"%s\"\n", name.c_str());
    return 1;
  }
  // Opened: the name is no longer needed, and a program that is killed leaves nothing behind.
  state->RemoveName();
  SimulatedMeasuringTable table(SimulatedStation::SampleOf(state->Record()), state);
  HeardTones tones(*state);
  SimulatorWindow window(table, tones);
  // Near the bottom of the screen, where the program's main window leaves room, whole on it
  // with room for the frame and a panel that the desktop may add.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QSize size = window.size().expandedTo(window.sizeHint());
    constexpr int kFrameAndPanel = 100;
    window.move(area.left() + std::max(0, (area.width() - size.width()) / 2),
                area.top() + std::max(0, area.height() - size.height() - kFrameAndPanel));
  }
  window.show();

  const int64_t owner = state->Record().ownerPid;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &app, [owner] {
    if (!SharedTableState::ProcessAlive(owner)) QCoreApplication::quit();
  });
  watch.start(500);

  QFile busLog(qEnvironmentVariable("XYLOMET_BUS_LOG"));
  uint64_t nextEvent = 0;
  state->ReadBusEvents(&nextEvent, [](int64_t, char) {});  // from now on
  QTimer logTimer;
  if (!busLog.fileName().isEmpty() && busLog.open(QIODevice::Append | QIODevice::Text)) {
    QObject::connect(&logTimer, &QTimer::timeout, &app, [&] {
      QByteArray lines;
      state->ReadBusEvents(&nextEvent, [&](int64_t timeNs, char kind) {
        lines += QByteArray::number(static_cast<qlonglong>(timeNs)) + ' ' + kind + '\n';
      });
      busLog.write(lines);
      busLog.flush();
    });
    logTimer.start(100);
  }
  return app.exec();
}
