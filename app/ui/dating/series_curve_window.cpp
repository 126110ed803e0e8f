/*
 * Lets the user pick a reference, dates the current series against it and shows the outcome as a
 * chart, a table of best positions and a status line. Control signals and outside changes all go
 * through ScheduleRefresh, which folds them into one Refresh on the next turn of the event loop.
 * Refresh rebuilds the choice list, resolves the chosen reference, runs ComputeDating with the
 * minimum overlap and any pin, then feeds result_ to the chart, FillTable and ShowStatus. Table
 * clicks and the Pin button read result_, so they act on what the last Refresh showed. Loaded
 * files accumulate in files_, and the choices refer to them by index.
 */
#include "app/ui/dating/series_curve_window.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/data/project_state.h"
#include "app/dating/dating_format.h"
#include "app/dating/exchange_file.h"
#include "app/dating/records/dating_records.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/dating/series_curve_chart.h"

namespace {

enum Column { ColOffset, ColYears, ColOverlap, ColTBP, ColTHo, ColGlk, ColZ, ColR, ColCount };

// Converts the formatting helpers' std::string output into QString for the table and status text.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// GLK value followed by its significance stars; trimmed drops the trailing space when the stars
// text is empty.
QString GlkText(const PositionStats& p) {
  return QStringLiteral("%1 %2").arg(Text(FormatGlk(p.Glk)), QString::fromLatin1(GlkStars(p.GlkSignificance))).trimmed();
}

// Calendar span of the series at this offset. Example: reference first year 1800, offset 25 and 60
// rings give "1825-1884". Empty when the reference has no first year; std::max keeps a zero-ring
// span from running backwards.
QString YearsText(const RingSeries& reference, int offset, int rings) {
  if (!reference.FirstYear) return {};
  const int first = *reference.FirstYear + offset;
  return QStringLiteral("%1-%2").arg(first).arg(first + std::max(rings, 1) - 1);
}

}  // namespace

TSeriesCurveWindow::TSeriesCurveWindow(TProjectState& state, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent), state_(state), prompts_(prompts) {
  setWindowTitle(QStringLiteral("Series curve"));
  CB_Reference = new QComboBox;
  CB_Reference->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  CB_Reference->setMinimumContentsLength(16);
  CB_Reference->setToolTip(QStringLiteral("The series or mean the current series is dated against"));
  B_LoadReference = new QPushButton(QStringLiteral("&Load file..."));
  B_LoadReference->setToolTip(QStringLiteral("Read a reference from a Tucson (.rwl) or Heidelberg (.fh) file"));
  SE_MinOverlap = new QSpinBox;
  // Fewest rings in common a position may have, from 10 to 1000.
  SE_MinOverlap->setRange(10, 1000);
  SE_MinOverlap->setValue(kDefaultMinOverlap);
  SE_MinOverlap->setToolTip(QStringLiteral("Fewest rings in common for a position to count"));
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Reference:")));
  top->addWidget(CB_Reference, 1);
  top->addWidget(B_LoadReference);
  top->addWidget(new QLabel(QStringLiteral("Min. overlap:")));
  top->addWidget(SE_MinOverlap);

  Chart = new TSeriesCurveChart;
  Positions = new QTableWidget(0, ColCount);
  Positions->setHorizontalHeaderLabels({QStringLiteral("Offset"), QStringLiteral("Years"),
                                        QStringLiteral("Overlap"), QStringLiteral("tBP"),
                                        QStringLiteral("tHo"), QStringLiteral("GLK %"),
                                        QStringLiteral("z"), QStringLiteral("r")});
  Positions->verticalHeader()->hide();
  Positions->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Positions->setSelectionBehavior(QAbstractItemView::SelectRows);
  Positions->setSelectionMode(QAbstractItemView::SingleSelection);
  Positions->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Positions->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  Positions->setToolTip(QStringLiteral("Best positions, highest tBP first; double-click pins one"));
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(Chart);
  split->addWidget(Positions);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 1);
  Positions->setMinimumHeight(Positions->horizontalHeader()->sizeHint().height() +
                              4 * Positions->verticalHeader()->defaultSectionSize());

  L_Status = new QLabel;
  L_Status->setWordWrap(true);
  B_Pin = new QPushButton(QStringLiteral("Pin"));
  B_Pin->setToolTip(QStringLiteral("Keep the selected position instead of following the best"));
  B_ExportPicture = new QPushButton(QStringLiteral("Save &picture..."));
  B_ExportPicture->setToolTip(QStringLiteral("Save a picture of this window as PNG or SVG"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(L_Status, 1);
  bottom->addWidget(B_Pin);
  bottom->addWidget(B_ExportPicture);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addLayout(bottom);

  // Changing the reference or the overlap only schedules a redraw, so several quick changes end in
  // one computation.
  connect(CB_Reference, &QComboBox::currentIndexChanged, this, [this] { ScheduleRefresh(); });
  connect(SE_MinOverlap, &QSpinBox::valueChanged, this, [this] { ScheduleRefresh(); });
  connect(B_LoadReference, &QPushButton::clicked, this, [this] { AskLoadReference(); });
  connect(B_ExportPicture, &QPushButton::clicked, this, [this] { AskExportPicture(); });
  connect(B_Pin, &QPushButton::clicked, this, [this] { TogglePin(); });
  // The row indexes result_.Best directly, because FillTable writes one row per Best entry in the
  // same order.
  connect(Positions, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    if (row >= 0 && row < static_cast<int>(result_.Best.size()))
      Pin(result_.Best[static_cast<size_t>(row)].Offset);
  });
  // Fills the reference list at once; the signal blocker in RebuildChoices keeps this from
  // scheduling a refresh.
  RebuildChoices();
}

void TSeriesCurveWindow::ScheduleRefresh() {
  // The flag stays set until the queued call runs, so further calls in the same turn add nothing;
  // it is cleared before Refresh so a change during the redraw can queue the next one.
  if (refreshPending_) return;
  refreshPending_ = true;
  // With this as context, the queued call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    Refresh();
  });
}

void TSeriesCurveWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Model resets are ignored while the window is hidden, so showing it has to bring the contents
  // up to date.
  ScheduleRefresh();
}

void TSeriesCurveWindow::RebuildChoices() {
  // The selection is kept by identity (SameAs compares kind, series pointer and indices, not the
  // label), so it survives entries shifting; if it is gone, index 0, the mean of the others, is
  // selected.
  const int current = CB_Reference->currentIndex();
  std::optional<ReferenceChoice> kept;
  if (current >= 0 && current < static_cast<int>(choices_.size()))
    kept = choices_[static_cast<size_t>(current)];
  choices_ = ListReferenceChoices(state_, files_);
  int select = 0;
  for (size_t i = 0; i < choices_.size(); ++i)
    if (kept && choices_[i].SameAs(*kept)) select = static_cast<int>(i);
  // Without the blocker, clear, addItem and setCurrentIndex would emit currentIndexChanged and
  // queue another refresh on every rebuild.
  const QSignalBlocker block(CB_Reference);
  CB_Reference->clear();
  for (const ReferenceChoice& c : choices_) CB_Reference->addItem(c.Label);
  CB_Reference->setCurrentIndex(select);
}

void TSeriesCurveWindow::Refresh() {
  RebuildChoices();
  const TMeasurementObject* series = state_.CurrentSeries;
  // A pin belongs to the series it was set on; a different current series drops it.
  if (series != pinnedSeries_) pinned_.reset();
  std::optional<RingSeries> reference;
  const int index = CB_Reference->currentIndex();
  if (index >= 0 && index < static_cast<int>(choices_.size()))
    reference = ReferenceSeriesOf(choices_[static_cast<size_t>(index)], state_, files_);
  // Cleared first, so with no series or no reference Best stays empty and Shown unset, and the
  // chart gets no reference.
  result_ = {};
  int rings = 0;
  if (series != nullptr && reference) {
    rings = static_cast<int>(series->Measurements.size());
    result_ = ComputeDating(RingSeriesOf(*series), *reference, SE_MinOverlap->value(), pinned_);
  } else if (series != nullptr) {
    rings = static_cast<int>(series->Measurements.size());
  }
  // The reference is drawn only when ComputeDating placed the series; otherwise the chart shows
  // the series alone.
  const bool placed = result_.Shown.has_value();
  Chart->Show(series, placed ? &*reference : nullptr, placed ? result_.Shown->Offset : 0,
              placed ? result_.Trace.BreakRing : std::nullopt);
  FillTable(reference);
  ShowStatus(reference, rings);
  B_Pin->setText(pinned_ ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
  // Enabled when there is a pin to drop or at least one position to pin.
  B_Pin->setEnabled(pinned_.has_value() || !result_.Best.empty());
}

void TSeriesCurveWindow::FillTable(const std::optional<RingSeries>& reference) {
  const int rings = state_.CurrentSeries != nullptr
                        ? static_cast<int>(state_.CurrentSeries->Measurements.size())
                        : 0;
  Positions->setRowCount(static_cast<int>(result_.Best.size()));
  // The Years column only makes sense when the reference carries a first year.
  Positions->setColumnHidden(ColYears, !(reference && reference->FirstYear));
  for (int row = 0; row < static_cast<int>(result_.Best.size()); ++row) {
    const PositionStats& p = result_.Best[static_cast<size_t>(row)];
    const QString cells[ColCount] = {
        QString::number(p.Offset),
        reference ? YearsText(*reference, p.Offset, rings) : QString(),
        QString::number(p.Overlap),
        Text(FormatT(p.TBP)),
        Text(FormatT(p.THo)),
        GlkText(p),
        Text(FormatZ(p.GlkZ)),
        Text(FormatR(p.R))};
    // The pinned position is marked in bold on a pale yellow background.
    const bool pinnedRow = pinned_ && *pinned_ == p.Offset;
    for (int c = 0; c < ColCount; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (pinnedRow) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setBackground(QColor(255, 240, 190));
      }
      Positions->setItem(row, c, item);
    }
  }
}

void TSeriesCurveWindow::ShowStatus(const std::optional<RingSeries>& reference, int rings) {
  QString text;
  if (state_.CurrentSeries == nullptr) {
    text = QStringLiteral("No current series.");
  } else if (!reference) {
    text = QStringLiteral("Choose a reference (the mean needs another series in the project).");
  } else if (!result_.Shown) {
    text = QStringLiteral("%1 of at least %2 rings measured: no position yet.")
               .arg(rings)
               .arg(SE_MinOverlap->value());
  } else {
    const PositionStats& p = *result_.Shown;
    text = QStringLiteral("%1 offset %2%3: tBP %4, tHo %5, GLK %6 %, r %7, overlap %8.")
               .arg(pinned_ ? QStringLiteral("Pinned at") : QStringLiteral("Best at"))
               .arg(p.Offset)
               .arg(reference->FirstYear ? QStringLiteral(" (%1)").arg(YearsText(*reference, p.Offset, rings))
                                         : QString())
               .arg(Text(FormatT(p.TBP)), Text(FormatT(p.THo)), GlkText(p), Text(FormatR(p.R)))
               .arg(p.Overlap);
    if (result_.Trace.BreakRing)
      text += QStringLiteral(" <b style=\"color:#c01818\">Agreement lost at ring %1.</b>")
                  .arg(*result_.Trace.BreakRing + 1);
  }
  L_Status->setText(text);
}

void TSeriesCurveWindow::TogglePin() {
  // When pinned, the button unpins; otherwise it pins the selected row, else the shown position,
  // and does nothing when neither exists.
  if (pinned_) return Pin(std::nullopt);
  const int row = Positions->currentRow();
  if (row >= 0 && row < static_cast<int>(result_.Best.size()))
    Pin(result_.Best[static_cast<size_t>(row)].Offset);
  else if (result_.Shown)
    Pin(result_.Shown->Offset);
}

// Records the current series as the pin's owner, then redraws at once rather than deferred.
void TSeriesCurveWindow::Pin(std::optional<int> offset) {
  pinned_ = offset;
  pinnedSeries_ = state_.CurrentSeries;
  Refresh();
}

bool TSeriesCurveWindow::ChooseReference(const QString& label) {
  // Rebuilt first so the lookup sees the current list; findText needs the whole label to match.
  RebuildChoices();
  const int index = CB_Reference->findText(label);
  if (index < 0) return false;
  CB_Reference->setCurrentIndex(index);
  Refresh();
  return true;
}

bool TSeriesCurveWindow::LoadReferenceFile(const QString& fileName) {
  // encodeName gives the file name in the local 8-bit encoding the reader's std::string path
  // expects.
  ExchangeReadResult read = ReadExchangeFile(QFile::encodeName(fileName).toStdString());
  if (!read.Ok()) {
    prompts_.ShowError(QString::fromStdString(read.Error->Text()));
    return false;
  }
  // The new file goes last, so its index is files_.size() - 1, the File value its choices carry.
  files_.push_back({fileName, std::move(read.Series)});
  RebuildChoices();
  const int file = static_cast<int>(files_.size()) - 1;
  for (size_t i = 0; i < choices_.size(); ++i) {
    const ReferenceChoice& c = choices_[i];
    // The first entry with this file is its mean when it has several series, otherwise its only
    // series.
    if (c.File == file) {  // the file's mean comes first when it has several series
      CB_Reference->setCurrentIndex(static_cast<int>(i));
      break;
    }
  }
  Refresh();
  return true;
}

void TSeriesCurveWindow::AskLoadReference() {
  FileDialogRequest request;
  request.title = QStringLiteral("Load reference");
  request.filters = {{QStringLiteral("Ring-width files"), QStringLiteral("*.rwl *.fh")},
                     {QStringLiteral("Tucson ring-width files"), QStringLiteral("*.rwl")},
                     {QStringLiteral("Heidelberg files"), QStringLiteral("*.fh")}};
  if (const auto chosen = prompts_.AskOpenFile(request)) LoadReferenceFile(chosen->fileName);
}

bool TSeriesCurveWindow::ExportPicture(const QString& fileName) {
  bool ok = false;
  // The suffix test ignores case, so ".SVG" also gives SVG; any other suffix gives PNG.
  if (QFileInfo(fileName).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setFileName(fileName);
    // Size and view box both equal the widget's own rectangle, so render draws at one-to-one
    // scale.
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(windowTitle());
    QPainter painter;
    ok = painter.begin(&svg);
    if (ok) {
      render(&painter);
      ok = painter.end();
    }
  } else {
    // grab renders the widget into a pixmap, saved as PNG whatever the suffix.
    ok = grab().save(fileName, "PNG");
  }
  if (!ok) prompts_.ShowError(QStringLiteral("Cannot save the picture as %1").arg(fileName));
  return ok;
}

void TSeriesCurveWindow::AskExportPicture() {
  FileDialogRequest request;
  request.title = QStringLiteral("Save picture");
  request.filters = {{QStringLiteral("PNG picture"), QStringLiteral("*.png")},
                     {QStringLiteral("SVG drawing"), QStringLiteral("*.svg")}};
  request.defaultExtension = QStringLiteral("png");
  request.overwritePrompt = true;
  if (const auto chosen = prompts_.AskSaveFile(request)) {
    QString name = chosen->fileName;
    // When the name has no suffix, .svg is added if filterIndex is 2, else .png, so ExportPicture
    // picks the matching format.
    if (QFileInfo(name).suffix().isEmpty())
      name += chosen->filterIndex == 2 ? QStringLiteral(".svg") : QStringLiteral(".png");
    ExportPicture(name);
  }
}
