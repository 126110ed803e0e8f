// The export wizard over a small project: pages, header and buttons, the previews with their
// options and hand edits, the save dialog, and files byte for byte as xylomet-tool writes them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include "app/data/progress_reporter.h"
#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/export/export_formats.h"
#include "app/ui/export/export_series_model.h"
#include "app/ui/export/preview_text.h"
#include "app/ui/export/tf_export.h"
#include "tests/support/scripted_prompts.h"

namespace {

// Three series: OAK01 with 12 rings, OAK02 with 3 rings and no species, and a density series with
// a non-ASCII name whose second ring carries an Info note. OAK02 is made current so the series
// list can be checked for selecting it. The wizard is shown so that isVisible checks hold.
class ExportWindowTest : public ::testing::Test {
 protected:
  ExportWindowTest() {
    auto project = std::make_unique<TProject>();
    AddSeries(*project, QStringLiteral("OAK01"), QStringLiteral("QUSP"), {120, 95, 7, 1000, 88, 64, 301, 45, 12, 9, 77, 150}, false);
    AddSeries(*project, QStringLiteral("OAK02"), {}, {33.5, 41, 999}, false);
    TMeasurementObject& el = AddSeries(*project, QStringLiteral("Łódź EL"), QStringLiteral("PCAB"), {}, true);
    for (int i = 0; i < 3; ++i) {
      auto& m = el.AddMeasurement(std::make_unique<TMeasurement>(90));
      m.EW = 20 + i;
      m.LW = 5;
    }
    el.Measurements[1]->Info = QStringLiteral("frost ring");
    projects.AddProject(std::move(project));
    // CurrentSeries is set directly rather than through ActivateSeries, before the wizard reads
    // the state.
    projects.CurrentSeries = projects.CurrentProject->MOS[1].get();
    wizard = std::make_unique<TF_Export>(projects, prompts);
    wizard->show();
  }

  // Adds a series with the given species. Each width goes into RingWidth, so density series get
  // their EW and LW afterwards.
  static TMeasurementObject& AddSeries(TProject& p, const QString& name, const QString& species,
                                       std::initializer_list<long double> widths, bool density) {
    TMeasurementObject& s = p.AddSeries(std::make_unique<TMeasurementObject>(&p));
    s.Name = name;
    s.Species = species;
    s.Density = density;
    for (long double w : widths) s.AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = w;
    return s;
  }

  QString Instruction() const { return wizard->L_Instruction->text(); }
  void Continue() { wizard->B_Continue->click(); }
  void Back() { wizard->B_Back->click(); }
  // The dialog answer must be queued before Continue, because Save on a format page asks for the
  // file through the prompts.
  void SaveAs(const QString& file) {
    prompts.SaveFiles.push_back(FileDialogResult{file, 1});
    Continue();
  }
  // A file that cannot be opened fails the test with its path and yields empty bytes.
  QByteArray FileBytes(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
  }
  // The series in project order, used to build expected previews with the same writer functions
  // the wizard uses.
  std::vector<const TMeasurementObject*> AllSeries() const {
    std::vector<const TMeasurementObject*> all;
    for (const auto& s : projects.CurrentProject->MOS) all.push_back(s.get());
    return all;
  }

  QTemporaryDir dir;
  TProjectState projects;
  ScriptedPrompts prompts;
  std::unique_ptr<TF_Export> wizard;
};

TEST_F(ExportWindowTest, PagesHeaderAndButtonsThroughTheWizard) {
  EXPECT_EQ(wizard->windowTitle(), QStringLiteral("XYLOMET"));
  EXPECT_EQ(wizard->PCE->currentWidget(), wizard->TS_1);
  EXPECT_TRUE(wizard->RB_FH->isChecked());
  const struct {
    QRadioButton* format;
    QWidget* page;
    const char* instruction;
  } formats[] = {
      {wizard->RB_FH, wizard->TS_FH, "Export to Format Heidelberg"},
      {wizard->RB_Tucson, wizard->TS_Tucson, "Export to Tucson RWL file format\r\nRing information will be lost!"},
      {wizard->RB_ASCII, wizard->TS_ASCII, "Export to ASCII file format\r\nRing information will be lost!"},
  };
  // Two Continues lead from the format page through the records page to that format's own page.
  // Two Backs return to the format page for the next round.
  for (const auto& f : formats) {
    EXPECT_EQ(Instruction(), QStringLiteral("Select a file format for exporting"));
    EXPECT_FALSE(wizard->B_Back->isEnabled());
    EXPECT_EQ(wizard->B_Continue->text(), QStringLiteral("Continue"));
    f.format->setChecked(true);
    Continue();
    EXPECT_EQ(Instruction(), QStringLiteral("Select records to export"));
    EXPECT_TRUE(wizard->B_Back->isEnabled());
    Continue();
    EXPECT_EQ(wizard->PCE->currentWidget(), f.page);
    EXPECT_EQ(Instruction(), QString::fromUtf8(f.instruction));
    EXPECT_EQ(wizard->B_Continue->text(), QStringLiteral("Save"));
    Back();
    Back();
  }
  // The series list: every series ticked, in the project's order, the current one selected.
  const TExportSeriesModel& model = *wizard->VSTPModel;
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.Ticked().size(), 3u);
  EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("OAK01"));
  // Column 1 holds the ring count: 12 for OAK01.
  EXPECT_EQ(model.index(0, 1).data().toInt(), 12);
  EXPECT_EQ(model.index(2, 2).data().toString(), QStringLiteral("PCAB"));
  // Row 1 is OAK02, the fixture's current series.
  EXPECT_EQ(wizard->VSTP->selectionModel()->currentIndex().row(), 1);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Series"));
}

TEST_F(ExportWindowTest, NothingTickedSavesAnEmptyFile) {
  Continue();
  for (int row = 0; row < 3; ++row)
    wizard->VSTPModel->setData(wizard->VSTPModel->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
  Continue();
  // With nothing ticked the preview is empty, and the saved file is zero bytes rather than a
  // refused save.
  EXPECT_TRUE(wizard->M_FH->toPlainText().isEmpty());
  const QString file = dir.filePath(QStringLiteral("empty.fh"));
  SaveAs(file);
  // A successful save closes the wizard.
  EXPECT_FALSE(wizard->isVisible());
  EXPECT_EQ(FileBytes(file), QByteArray());
}

TEST_F(ExportWindowTest, BackFromHeidelbergToTucsonAndBackRebuildsThePreview) {
  Continue();
  Continue();
  wizard->M_FH->setPlainText(QStringLiteral("typed by hand\n"));
  // The hand-typed text is not kept: coming back to Heidelberg after Tucson regenerates the
  // preview.
  Back();
  Back();
  wizard->RB_Tucson->setChecked(true);
  Continue();
  Continue();
  QStringList tucson;
  // Default options, so the previews must equal these writers' output passed through PreviewText.
  WriteTucsonLines(tucson, AllSeries(), {});
  EXPECT_EQ(wizard->M_Tuc->toPlainText(), PreviewText(tucson));
  Back();
  Back();
  wizard->RB_FH->setChecked(true);
  Continue();
  Continue();
  QStringList heidelberg;
  WriteHeidelbergLines(heidelberg, AllSeries(), {});
  EXPECT_EQ(wizard->M_FH->toPlainText(), PreviewText(heidelberg));
}

TEST_F(ExportWindowTest, HandEditsAreSavedButLostOnUpdateOrAnOptionChange) {
  Continue();
  Continue();
  wizard->E_Loc->setText(QStringLiteral("North slope"));
  // Editing an option field does not rewrite the preview until an Update button is pressed.
  EXPECT_FALSE(wizard->M_FH->toPlainText().contains(QStringLiteral("Location=")));  // until Update
  wizard->M_FH->setPlainText(QStringLiteral("HEADER:\nKeycode=edited"));  // no break after the last line
  const QString edited = dir.filePath(QStringLiteral("edited.fh"));
  SaveAs(edited);
  // The edited text is saved as typed, with its line break turned into CRLF and a final CRLF added
  // after the last line.
  EXPECT_EQ(FileBytes(edited), QByteArray("HEADER:\r\nKeycode=edited\r\n"));

  // The save hid the wizard, so it is shown again. The location typed earlier is still in its
  // field.
  wizard->show();
  Continue();
  Continue();
  wizard->M_FH->setPlainText(QStringLiteral("edited"));
  // Update throws away the hand edit and rebuilds the preview from the options, now with the
  // location.
  wizard->BB_UpdateFH->click();
  EXPECT_TRUE(wizard->M_FH->toPlainText().contains(QStringLiteral("Location=North slope\n")));

  Back();
  wizard->RB_ASCII->setChecked(true);
  Continue();
  wizard->M_ASCII->setPlainText(QStringLiteral("edited"));
  // Unlike the Heidelberg fields, the ASCII values-per-line spin box rebuilds the preview
  // immediately, losing the hand edit.
  wizard->SE_ASCIILines->setValue(4);  // rewrites at once
  ExportOptions options;
  options.ValuesPerLine = 4;
  QStringList ascii;
  WriteAsciiLines(ascii, AllSeries(), options);
  EXPECT_EQ(wizard->M_ASCII->toPlainText(), PreviewText(ascii));
}

TEST_F(ExportWindowTest, SaveDialogPerFormatAndACancelledDialogStays) {
  const struct {
    QRadioButton* format;
    QWidget* page;
    const char* title;
    const char* extension;
    const char* filter;
    const char* pattern;
  } formats[] = {
      {wizard->RB_FH, wizard->TS_FH, "Export to Format Heidelberg", "FH", "Format Heidelberg files", "*.fh"},
      {wizard->RB_Tucson, wizard->TS_Tucson, "Export to Tucson RWL file format", "rwl", "Tucson RWL files", "*.rwl"},
      {wizard->RB_ASCII, wizard->TS_ASCII, "Export to ASCII", "txt", "ASCII files", "*.txt"},
  };
  for (const auto& f : formats) {
    f.format->setChecked(true);
    Continue();
    Continue();
    // A null answer stands for a cancelled dialog: nothing is written and the wizard stays open on
    // the same page.
    prompts.SaveFiles.push_back(std::nullopt);
    Continue();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->PCE->currentWidget(), f.page);
    // Each save request carries the format's title, default extension, a single filter and an
    // overwrite prompt.
    const FileDialogRequest& r = prompts.SaveRequests.back();
    EXPECT_EQ(r.title, QString::fromLatin1(f.title));
    EXPECT_EQ(r.defaultExtension, QString::fromLatin1(f.extension));
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].description, QString::fromLatin1(f.filter));
    EXPECT_EQ(r.filters[0].pattern, QString::fromLatin1(f.pattern));
    EXPECT_TRUE(r.overwritePrompt);
    Back();
    Back();
  }
}

TEST_F(ExportWindowTest, LossesAreShownForTheChosenFormat) {
  wizard->RB_Tucson->setChecked(true);
  Continue();
  Continue();
  ASSERT_TRUE(wizard->P_Losses->isVisible());
  const QString tucson = wizard->L_Losses->text();
  // The losses panel names the value 999 of OAK02's third ring and says that density rings keep
  // only their sum.
  EXPECT_TRUE(tucson.contains(QStringLiteral("ring 3 has the value 999")));
  EXPECT_TRUE(tucson.contains(QStringLiteral("keeps only their sum")));
  EXPECT_FALSE(tucson.contains(QStringLiteral("ANSI code page")));  // Tucson writes no names
  Back();
  // The panel belongs to the format page and is hidden on the records page.
  EXPECT_FALSE(wizard->P_Losses->isVisible());
  // Unticking OAK02 and the density series leaves only OAK01, for which Tucson reports no losses.
  wizard->VSTPModel->setData(wizard->VSTPModel->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
  wizard->VSTPModel->setData(wizard->VSTPModel->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
  Continue();
  EXPECT_FALSE(wizard->P_Losses->isVisible());  // OAK01 alone fits Tucson
}

// The same options through the wizard and through xylomet-tool give the same bytes.
TEST_F(ExportWindowTest, SavedFilesEqualTheToolsByteForByte) {
  NoProgress quiet;
  const QString project = dir.filePath(QStringLiteral("site.xylm"));
  // The tool converts from a project file, so the same project is first written to disk.
  ASSERT_TRUE(WriteProjectFile(*projects.CurrentProject, project, {}, quiet).Ok);
  const struct {
    const char* name;
    QRadioButton* format;
    std::function<void()> options;
    QStringList toolOptions;
  } cases[] = {
      {"out.fh", wizard->RB_FH,
       [&] {
         wizard->E_Loc->setText(QStringLiteral("North slope"));
         wizard->E_Comment->setText(QStringLiteral("2024 cores"));
         wizard->BB_UpdateFH->click();
       },
       {"--location", "North slope", "--comment", "2024 cores"}},
      {"out.rwl", wizard->RB_Tucson,
       [&] {
         wizard->E_Identifier->setText(QStringLiteral("S17"));
         wizard->BB_UpdateTucson->click();
       },
       {"--prefix", "S17"}},
      {"out.txt", wizard->RB_ASCII,
       [&] {
         wizard->SE_ASCIILines->setValue(5);
         // Index 0 of the separator box and index 1 of the fill box correspond to the tool's "tab"
         // and "zero".
         wizard->CB_ASCIISEP->setCurrentIndex(0);
         wizard->CB_ASCIIFILL->setCurrentIndex(1);
       },
       {"--per-line", "5", "--separator", "tab", "--fill-char", "zero"}},
      {"default.txt", wizard->RB_ASCII, [&] {
         wizard->SE_ASCIILines->setValue(10);
         // Index -1 clears the separator choice. With no tool options the wizard must then match
         // the tool's defaults.
         wizard->CB_ASCIISEP->setCurrentIndex(-1);
         wizard->CB_ASCIIFILL->setCurrentIndex(0);
       }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString viaTool = dir.filePath(QStringLiteral("tool-") + QString::fromLatin1(c.name));
    QProcess tool;
    tool.start(QStringLiteral(XYLOMET_TOOL_PATH),
               QStringList{QStringLiteral("convert"), project, viaTool} + c.toolOptions);
    // The tool is waited for up to 30 seconds; a nonzero exit prints its standard error.
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // The previous save hid the wizard, so each case starts by showing it again.
    wizard->show();
    c.format->setChecked(true);
    Continue();
    Continue();
    c.options();
    const QString viaWizard = dir.filePath(QStringLiteral("wizard-") + QString::fromLatin1(c.name));
    SaveAs(viaWizard);
    ASSERT_FALSE(wizard->isVisible());
    const QByteArray expected = FileBytes(viaTool);
    // Guards against a match between two empty outputs.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(FileBytes(viaWizard), expected);
  }
}

}  // namespace
