/*
 * Drives the export wizard's stacked pages. FormShow refills the series list and opens the first
 * page, and B_ContinueClick and B_BackClick move between pages. RefreshHeader then updates the
 * instruction, the buttons and the loss panel. Write runs the chosen format's writer on the ticked
 * series and the current options, filling that format's preview and its entry in losses_. Save
 * writes the preview's text as it stands, edits included.
 */
#include "app/ui/export/tf_export.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeView>

#include "app/data/project_state.h"
#include "app/export/export_file.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/export/export_series_model.h"
#include "app/ui/export/preview_text.h"

namespace {

struct FormatPage {
  const char* instruction;
  const char* dialogTitle;
  const char* extension;
  FileFilter filter;
};

// Indexed by ExportFormat.
const FormatPage kFormatPages[] = {
    {"Export to Format Heidelberg", "Export to Format Heidelberg", "FH",
     {QStringLiteral("Format Heidelberg files"), QStringLiteral("*.fh")}},
    {"Export to Tucson RWL file format\r\nRing information will be lost!",
     "Export to Tucson RWL file format", "rwl",
     {QStringLiteral("Tucson RWL files"), QStringLiteral("*.rwl")}},
    {"Export to ASCII file format\r\nRing information will be lost!", "Export to ASCII", "txt",
     {QStringLiteral("ASCII files"), QStringLiteral("*.txt")}},
};

using LineWriter = void (*)(QStringList&, ExportSeriesList, const ExportOptions&);
// Like kFormatPages and losses_, the writers are indexed in ExportFormat order: Heidelberg,
// Tucson, ASCII.
constexpr LineWriter kWriters[] = {WriteHeidelbergLines, WriteTucsonLines, WriteAsciiLines};

// The separator and fill choices in the order of their boxes.
constexpr AsciiSeparator kSeparators[] = {AsciiSeparator::Tab, AsciiSeparator::Space,
                                          AsciiSeparator::Comma, AsciiSeparator::NullString};

std::size_t Index(ExportFormat f) { return static_cast<std::size_t>(f); }

}  // namespace

TF_Export::TF_Export(TProjectState& projects, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), projects_(projects), prompts_(prompts) {
  BuildWindow();
}

void TF_Export::showEvent(QShowEvent* event) {
  // Runs on every showing, so all ticks are reset and the wizard restarts on the first page each
  // time.
  QDialog::showEvent(event);
  FormShow();
}

void TF_Export::FormShow() {
  VSTPModel->Fill(projects_.CurrentProject);
  const QModelIndex current = VSTPModel->IndexOf(projects_.CurrentSeries);
  // The current series is selected only when it is in the list; otherwise the selection is left as
  // it is.
  if (current.isValid())
    VSTP->selectionModel()->setCurrentIndex(
        current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  PCE->setCurrentWidget(TS_1);
  RefreshHeader();
}

bool TF_Export::OnFormatPage() const {
  QWidget* page = PCE->currentWidget();
  return page == TS_FH || page == TS_Tucson || page == TS_ASCII;
}

// Any page other than Tucson or ASCII, including the first two, maps to Heidelberg, so callers
// check OnFormatPage first.
ExportFormat TF_Export::PageFormat() const {
  QWidget* page = PCE->currentWidget();
  if (page == TS_Tucson) return ExportFormat::Tucson;
  if (page == TS_ASCII) return ExportFormat::Ascii;
  return ExportFormat::Heidelberg;
}

void TF_Export::RefreshHeader() {
  QWidget* page = PCE->currentWidget();
  if (page == TS_1) {
    L_Instruction->setText(QStringLiteral("Select a file format for exporting"));
  } else if (page == TS_2) {
    L_Instruction->setText(QStringLiteral("Select records to export"));
  } else {
    L_Instruction->setText(QString::fromLatin1(kFormatPages[Index(PageFormat())].instruction));
  }
  B_Back->setEnabled(page != TS_1);
  // On a format page the same button saves instead of continuing.
  B_Continue->setText(OnFormatPage() ? QStringLiteral("Save") : QStringLiteral("Continue"));
  ShowLosses();
}

void TF_Export::ShowLosses() {
  // Losses show only on a format page, and only when that format's list, set by its last Write, is
  // not empty.
  const QStringList* losses = OnFormatPage() ? &losses_[Index(PageFormat())] : nullptr;
  P_Losses->setVisible(losses != nullptr && !losses->isEmpty());
  if (losses == nullptr || losses->isEmpty()) return;
  QString html = QStringLiteral("<b>What this file will lose:</b><ul style=\"margin-left:-20px\">");
  // Each item is escaped so its text is not read as markup.
  for (const QString& item : *losses) html += QStringLiteral("<li>") + item.toHtmlEscaped() + QStringLiteral("</li>");
  L_Losses->setText(html + QStringLiteral("</ul>"));
}

ExportOptions TF_Export::Options() const {
  ExportOptions o;
  o.Location = E_Loc->text();
  o.Comment = E_Comment->text();
  o.IdentifierPrefix = E_Identifier->text();
  o.ValuesPerLine = SE_ASCIILines->value();
  const int separator = CB_ASCIISEP->currentIndex();
  // An index of -1, meaning nothing is chosen, gives no separator.
  o.Separator = separator >= 0 ? kSeparators[separator] : AsciiSeparator::None;
  o.FillLength = SE_ASCIILen->value();
  // Fill index 1 means zeros; any other index means spaces.
  o.Fill = CB_ASCIIFILL->currentIndex() == 1 ? AsciiFill::Zero : AsciiFill::Space;
  return o;
}

QPlainTextEdit* TF_Export::Preview(ExportFormat format) const {
  switch (format) {
    case ExportFormat::Tucson: return M_Tuc;
    case ExportFormat::Ascii: return M_ASCII;
    default: return M_FH;
  }
}

// The format's writer fills its preview from the ticked series and the page's options.
void TF_Export::Write(ExportFormat format) {
  const std::vector<const TMeasurementObject*> ticked = VSTPModel->Ticked();
  const ExportOptions options = Options();
  QStringList lines;
  // Regenerating replaces the preview text, so any edits made in the editor are lost.
  kWriters[Index(format)](lines, ticked, options);
  Preview(format)->setPlainText(PreviewText(lines));
  // The losses are recomputed from the same ticked series and options, so the panel matches the
  // preview.
  losses_[Index(format)] = ExportLosses(format, ticked, options);
  ShowLosses();
}

void TF_Export::B_ContinueClick() {
  QWidget* page = PCE->currentWidget();
  if (page == TS_1) {
    PCE->setCurrentWidget(TS_2);
  } else if (page == TS_2) {
    // With no format radio checked, the wizard stays on the series page.
    if (RB_FH->isChecked()) {
      Write(ExportFormat::Heidelberg);
      PCE->setCurrentWidget(TS_FH);
    } else if (RB_Tucson->isChecked()) {
      Write(ExportFormat::Tucson);
      PCE->setCurrentWidget(TS_Tucson);
    } else if (RB_ASCII->isChecked()) {
      // If resetting the fill box to spaces reaches WriteASCII, the flag makes it skip, so the
      // ASCII preview is written only once, below, with the reset fill.
      writingAscii_ = true;  // one writing for the fill choice and the page
      CB_ASCIIFILL->setCurrentIndex(0);
      writingAscii_ = false;
      Write(ExportFormat::Ascii);
      PCE->setCurrentWidget(TS_ASCII);
    }
  } else {
    Save();
  }
  RefreshHeader();
}

void TF_Export::Save() {
  const FormatPage& f = kFormatPages[Index(PageFormat())];
  FileDialogRequest request;
  request.title = QString::fromLatin1(f.dialogTitle);
  request.defaultExtension = QString::fromLatin1(f.extension);
  request.filters = {f.filter};
  request.overwritePrompt = true;
  const auto chosen = prompts_.AskSaveFile(request);
  if (!chosen) return;  // stays on the page
  // The file gets the preview's current text split back into lines, not a fresh writing.
  const ExportFileResult result =
      WriteExportFile(chosen->fileName, PreviewLines(Preview(PageFormat())->toPlainText()));
  // A failed write is reported and the dialog stays open; only success accepts it.
  if (!result.Ok) {
    prompts_.ShowError(result.Error);
    return;
  }
  accept();
}

void TF_Export::B_BackClick() {
  // Every format page goes back to the series page; the first page has nowhere to go back to.
  if (PCE->currentWidget() == TS_2)
    PCE->setCurrentWidget(TS_1);
  else if (OnFormatPage())
    PCE->setCurrentWidget(TS_2);
  RefreshHeader();
}

// The update buttons rewrite the preview from the current options, dropping manual edits.
void TF_Export::BB_UpdateFHClick() { Write(ExportFormat::Heidelberg); }

void TF_Export::BB_UpdateTucsonClick() { Write(ExportFormat::Tucson); }

void TF_Export::WriteASCII() {
  // Skipped while B_ContinueClick resets the fill choice, since that click writes the preview
  // itself.
  if (!writingAscii_) Write(ExportFormat::Ascii);
}
