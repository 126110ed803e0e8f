// Refilling and painting the project window's trees for a long series among many open series,
// against QStandardItemModel (Qt's own item model that stores its cells) under the same view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>
#include <memory>

#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/project/measurement_list_model.h"
#include "app/ui/project/measurement_view.h"
#include "app/ui/project/tf_display_image.h"
#include "app/ui/project/tf_edit_project.h"
#include "app/ui/project/tf_quadrel.h"

namespace {

// Station opens a new project whenever the series index is a multiple of this, so 200 series give
// 20 projects, project0 to project19, each holding ten series.
constexpr int kSeriesPerProject = 10;

// Every prompt returns at once with no answer (false for yes/no, an empty optional for the rest),
// so nothing the window or editors ask can stop a timed loop.
class SilentPrompts : public UserPrompts {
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

// `series` open series in projects of ten; the current one holds `rings` measurements.
struct Station {
  // The initializer list hands editor, browser and window references to state, the two flags and
  // prompts, which works only because those members are declared above them and are therefore
  // already constructed.
  Station(int series, int rings)
      : editor(prompts), browser(state, prompts),
        window(state, {densityMode, earlywoodNext}, prompts, editor, browser) {
    // With series = 25 the indices 0, 10 and 20 each push a new project, and every series goes
    // into the last project pushed, giving projects of 10, 10 and 5.
    for (int i = 0; i < series; ++i) {
      if (i % kSeriesPerProject == 0) {
        auto project = std::make_unique<TProject>();
        project->Filename = QStringLiteral("/data/project%1.xylm").arg(i / kSeriesPerProject);
        state.OpenProjects.push_back(std::move(project));
      }
      TProject& project = *state.OpenProjects.back();
      auto s = std::make_unique<TMeasurementObject>(&project);
      s->Name = QStringLiteral("Series %1").arg(i);
      s->Species = QStringLiteral("QURO");
      project.AddSeries(std::move(s));
    }
    // The current series is always "Series 0" in the first project, so series must be at least 1.
    TProject& project = *state.OpenProjects.front();
    TMeasurementObject& current = *project.MOS.front();
    for (int r = 0; r < rings; ++r) {
      auto m = std::make_unique<TMeasurement>(90);
      // Widths cycle through 100.5 to 349.5, e.g. r = 3 gives 100 + 111 + 0.5 = 211.5; every 17th
      // ring (0, 17, 34, …) gets a remark, so 1000 rings carry 59 remarks.
      m->RingWidth = 100 + (r * 37) % 250 + 0.5L;
      if (r % 17 == 0) m->Info = QStringLiteral("remark");
      current.AddMeasurement(std::move(m));
    }
    current.Sapwood = rings / 2;
    state.CurrentProject = &project;
    state.CurrentSeries = &current;
    // A fixed window size keeps the number of visible rows the same for every argument set.
    window.resize(300, 600);
  }

  TProjectState state;
  bool densityMode = false;
  bool earlywoodNext = true;
  SilentPrompts prompts;
  TF_EditProject editor;
  TF_DisplayImage browser;
  TF_Quadrel window;
};

// The peer: the same rows held as items of a QStandardItemModel under a plain QTreeView.
struct PeerList {
  // The peer keeps a reference to the series, which must outlive it; uniform row heights let the
  // view place rows from one height, as a plain list would.
  explicit PeerList(const TMeasurementObject& series) : series_(series) {
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.resize(280, 400);
  }
  // Each call throws away every item and builds four new ones per measurement, then hides column
  // 2, centres the last row and makes it current, so the timing includes item allocation and the
  // scroll to the end.
  void Fill() {
    model.clear();
    model.setHorizontalHeaderLabels({"Ring #", "Width", "LW", "Info"});
    int ring = 0;
    for (const auto& m : series_.Measurements) {
      ++ring;
      // An empty remark is shown as eight spaces rather than an empty cell.
      QList<QStandardItem*> row{new QStandardItem(QString::number(ring)),
                                new QStandardItem(FormatWidth(m->RingWidth, u'.')),
                                new QStandardItem(FormatWidth(m->LW, u'.')),
                                new QStandardItem(m->Info.isEmpty() ? "        " : m->Info)};
      model.appendRow(row);
    }
    view.setColumnHidden(2, true);
    const QModelIndex last = model.index(model.rowCount() - 1, 0);
    view.scrollTo(last, QAbstractItemView::PositionAtCenter);
    view.selectionModel()->setCurrentIndex(
        last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  const TMeasurementObject& series_;
  QStandardItemModel model;
  QTreeView view;
};

// The image is made only on the first call, at the viewport's size then, so later iterations time
// only the render into the same buffer.
void PaintViewport(QAbstractItemView& view, QImage& target) {
  if (target.isNull()) target = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&target);
  view.viewport()->render(&painter);
}

// The Station is built outside the loop; items processed is iterations times rings, so the
// reported rate is measurements refilled per second.
void BM_FillVSTM(benchmark::State& st) {
  Station station(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
  for (auto _ : st) station.window.FillVSTM();
  st.SetItemsProcessed(st.iterations() * st.range(1));
}

// Only the second argument matters here; one series suffices because the peer reads only the
// current series.
void BM_FillPeer(benchmark::State& st) {
  Station station(1, static_cast<int>(st.range(1)));
  PeerList peer(*station.state.CurrentSeries);
  for (auto _ : st) peer.Fill();
  st.SetItemsProcessed(st.iterations() * st.range(1));
}

// The window is shown and events processed before filling so the tree has real geometry to paint.
void BM_PaintVisibleRows(benchmark::State& st) {
  Station station(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
  station.window.show();
  QApplication::processEvents();
  station.window.FillVSTM();
  QImage target;
  int offset = 0;
  for (auto _ : st) {
    // Scroll through the whole series between paints.
    offset = (offset + 997) % static_cast<int>(st.range(1));
    station.window.VSTM->scrollTo(station.window.VSTMModel->index(offset, 0));
    PaintViewport(*station.window.VSTM, target);
  }
  // Viewport height divided by one row's height, e.g. 560 px over 20 px rows gives 28; the max
  // guards a zero size hint.
  st.counters["rows_shown"] = station.window.VSTM->viewport()->height() /
                              std::max(1, station.window.VSTM->sizeHintForRow(0));
}

void BM_PaintVisibleRowsPeer(benchmark::State& st) {
  Station station(1, static_cast<int>(st.range(1)));
  PeerList peer(*station.state.CurrentSeries);
  station.window.show();
  QApplication::processEvents();
  // The peer view takes the project tree's size after the window is laid out, so both paint the
  // same area.
  peer.view.resize(station.window.VSTM->size());
  peer.view.show();
  QApplication::processEvents();
  peer.Fill();
  QImage target;
  int offset = 0;
  for (auto _ : st) {
    offset = (offset + 997) % static_cast<int>(st.range(1));
    peer.view.scrollTo(peer.model.index(offset, 0));
    PaintViewport(peer.view, target);
  }
}

// Arguments: open series, measurements in the current series.
BENCHMARK(BM_FillVSTM)->Args({200, 1000})->Args({200, 10000})->Args({200, 100000})
    ->Args({20, 10000})->Args({2000, 10000})->Unit(benchmark::kMicrosecond);
// The first argument is 1 because the peer benchmarks build one series and never read it.
BENCHMARK(BM_FillPeer)->Args({1, 10000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintVisibleRows)->Args({200, 1000})->Args({200, 10000})->Args({200, 100000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintVisibleRowsPeer)->Args({1, 10000})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is set only when none is chosen, so a caller can still pick a real
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication must exist before any Station creates widgets.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
