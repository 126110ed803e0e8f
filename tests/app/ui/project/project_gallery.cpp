// Shows the project window (floating and docked), the project editor, the species editor and
// the image browser over a sample project and saves a screenshot of each into the folder given
// as the first argument (and, given a second argument, writes the sample project to that
// file). "--grab-screen FILE" saves the whole screen instead. Run under a real X server (Xvfb) so that popups appear in the shots.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <cstdio>

#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/project/measurement_list_model.h"
#include "app/ui/project/measurement_view.h"
#include "app/ui/project/picture_files.h"
#include "app/ui/project/series_tree_model.h"
#include "app/ui/project/tf_display_image.h"
#include "app/ui/project/tf_edit_project.h"
#include "app/ui/project/tf_quadrel.h"

namespace {

class NoPrompts : public UserPrompts {
 public:
  void ShowMessage(const QString&) override {}
  void ShowError(const QString&) override {}
  bool AskYesNo(const QString&) override { return false; }
  std::optional<QString> AskText(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<FileDialogResult> AskOpenFile(const FileDialogRequest&) override { return {}; }
  std::optional<FileDialogResult> AskSaveFile(const FileDialogRequest&) override { return {}; }
  std::optional<FontChoice> AskFont(const FontChoice&, bool) override { return {}; }
  std::optional<QColor> AskColor(const QColor&) override { return {}; }
};

// A wood surface under the camera: vertical ring borders, light earlywood, dark latewood.
QImage WoodPicture(int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(static_cast<quint32>(seed));
  std::vector<double> borders;
  for (double x = -40; x < width + 80; x += 55 + random.bounded(60)) borders.push_back(x);
  for (int y = 0; y < height; ++y) {
    const double bend = 6 * std::sin(y / 45.0 + seed);
    for (int x = 0; x < width; ++x) {
      const double px = x + bend;
      double toBorder = 1e9;
      for (double b : borders)
        if (b >= px) { toBorder = b - px; break; }
      const double late = std::exp(-toBorder / 9.0);
      const int grain = static_cast<int>(random.bounded(14));
      image.setPixel(x, y, qRgb(std::clamp(int(222 - 120 * late) - grain, 0, 255),
                                std::clamp(int(186 - 112 * late) - grain, 0, 255),
                                std::clamp(int(136 - 90 * late) - grain, 0, 255)));
    }
  }
  QPainter painter(&image);
  painter.setPen(QPen(QColor(255, 40, 40), 1));
  painter.drawLine(width / 2, 0, width / 2, height);
  painter.drawLine(0, height / 2, width, height / 2);
  return image;
}

TMeasurementObject& Series(TProject& project, const QString& name, const QString& species,
                           bool earlyLate, int rings, int seed) {
  auto s = std::make_unique<TMeasurementObject>(&project);
  s->Name = name;
  s->Species = species;
  s->Density = earlyLate;
  TMeasurementObject& series = project.AddSeries(std::move(s));
  QRandomGenerator random(static_cast<quint32>(seed));
  for (int r = 0; r < rings; ++r) {
    auto m = std::make_unique<TMeasurement>(90);
    const long double width = 60 + random.bounded(240) + (r % 3 == 0 ? 0.5L : 0);
    if (earlyLate) {
      m->EW = std::round(width * 0.6L);
      m->LW = std::round(width * 0.4L);
    } else {
      m->RingWidth = width;
    }
    if (r % 4 == 0) StorePicture(m->Img, WoodPicture(640, 480, seed * 100 + r));
    series.AddMeasurement(std::move(m));
  }
  return series;
}

// Lets the window manager map, frame and paint what was just shown (it answers asynchronously).
void Settle(int ms = 400) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
}

void Save(QWidget* window, const QString& path) {
  // A window that was just mapped may still be black in a grab of the root window until it is
  // configured once more: nudge it and back.
  window->raise();
  window->activateWindow();
  window->move(window->pos() + QPoint(1, 0));
  Settle(150);
  window->move(window->pos() - QPoint(1, 0));
  Settle();
  const QRect frame = window->frameGeometry();
  QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.isNull() || !shot.save(path)) window->grab().save(path);
  std::printf("%s\n", qPrintable(path));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 2 && QString::fromLatin1(argv[1]) == QLatin1String("--grab-screen")) {
    // A shot of the whole screen, for pictures of the running program.
    return QApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  }
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  TProjectState state;
  auto site = std::make_unique<TProject>();
  site->Filename = QStringLiteral("/home/operator/dendro/Kloster_Eiche.xylm");
  site->Description = QStringLiteral(
      "Kloster oak roof timbers, cores taken 2024-05\r\nNorth aisle, tie beams 1-6\r\nIncrement "
      "borer 5 mm, sanded to 600 grit");
  StorePicture(site->Image, WoodPicture(560, 300, 7));
  TProject& project = *state.OpenProjects.emplace_back(std::move(site));
  TMeasurementObject& oakA = Series(project, "KLO01A", "QURO", false, 34, 1);
  oakA.Mark = true;
  oakA.Sapwood = 26;
  oakA.Measurements[12]->Info = QStringLiteral("frost ring");
  oakA.Measurements[30]->Info = QStringLiteral("crack, estimated");
  Series(project, "KLO01B", "QURO", false, 29, 2);
  Series(project, "KLO02A", "QUPE", true, 18, 3);
  auto fresh = std::make_unique<TProject>();
  fresh->Filename = QStringLiteral("New Project");
  fresh->Changed = true;
  TProject& second = *state.OpenProjects.emplace_back(std::move(fresh));
  Series(second, "PINE 3", "PISY", false, 12, 4);
  Series(second, "PINE 4", "", true, 0, 5);
  state.CurrentProject = &project;
  state.CurrentSeries = &oakA;
  if (argc > 2) {  // also keep the sample as a project file, to open in the program
    NoProgress progress;
    const QString saved = project.Filename;
    if (!WriteProjectFile(project, QString::fromLocal8Bit(argv[2]), {}, progress).Ok) return 1;
    project.Filename = saved;
  }

  NoPrompts prompts;
  bool densityMode = false;
  bool earlywoodNext = true;
  TF_EditProject editor(prompts);
  TF_DisplayImage browser(state, prompts);
  TF_Quadrel window(state, {densityMode, earlywoodNext}, prompts, editor, browser);

  // Floating, carried by a dock the way the main window carries it.
  QDockWidget dock(QStringLiteral("Project"));
  dock.setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  dock.setWidget(&window);
  dock.setFloating(true);
  dock.setGeometry(60, 60, 330, 560);
  dock.show();
  window.FillVSTM();
  window.VSTM->scrollTo(window.VSTMModel->index(26, 0), QAbstractItemView::PositionAtCenter);
  Settle();
  Save(&dock, out + "/project-window-floating.png");

  // The species editor dropped down on the second series.
  const QModelIndex species = window.VSTPModel->IndexOfSeries(project.MOS[1].get(), TSeriesTreeModel::ColSpecies);
  window.VSTP->setCurrentIndex(species);
  window.VSTP->edit(species);
  Settle();
  QApplication::processEvents();
  {
    QRect area = dock.frameGeometry();
    if (auto* combo = window.VSTP->findChild<QComboBox*>())
      area = area.united(combo->view()->window()->frameGeometry());
    QPixmap shot = dock.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    shot.save(out + "/project-window-species-editor.png");
    std::printf("%s\n", qPrintable(out + "/project-window-species-editor.png"));
  }
  if (auto* combo = window.VSTP->findChild<QComboBox*>()) combo->hidePopup();
  window.VSTP->closePersistentEditor(species);
  window.FillVSTM();

  // Docked into a main window's left dock area.
  QMainWindow host;
  host.setWindowTitle(QStringLiteral("XYLOMET"));
  auto* video = new QLabel;
  video->setPixmap(QPixmap::fromImage(WoodPicture(640, 480, 11)));
  video->setAlignment(Qt::AlignCenter);
  video->setStyleSheet(QStringLiteral("background: black"));
  host.setCentralWidget(video);
  host.addDockWidget(Qt::LeftDockWidgetArea, &dock);
  dock.setFloating(false);
  host.setGeometry(20, 20, 1100, 620);
  host.show();
  host.resizeDocks({&dock}, {330}, Qt::Horizontal);
  window.FillVSTM();
  Settle();
  Save(&host, out + "/project-window-docked.png");

  // The image browser following the selection.
  browser.move(700, 80);
  browser.show();
  window.VSTM->selectionModel()->setCurrentIndex(window.VSTMModel->index(24, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Settle();
  Save(&browser, out + "/image-browser.png");
  browser.hide();
  host.hide();

  // The project editor for the sample project.
  editor.AProject = &project;
  editor.CB_CreateSeries->setEnabled(false);
  editor.move(100, 40);
  editor.show();
  Settle();
  Save(&editor, out + "/project-editor.png");
  editor.hide();
  host.removeDockWidget(&dock);
  dock.setParent(nullptr);  // the host must not delete a dock it does not own
  window.setParent(nullptr);
  return 0;
}
