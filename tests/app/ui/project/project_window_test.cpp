// The project window over real records: tree contents, activation, series and measurement
// commands, sapwood, pith, banding, remarks and the in-place editors.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/ui/project/combo_edit_link.h"
#include "app/ui/project/measurement_list_model.h"
#include "app/ui/project/path_elide.h"
#include "app/ui/project/measurement_view.h"
#include "app/ui/project/series_tree_model.h"
#include "app/ui/project/species_codes.h"
#include "app/ui/project/tf_display_image.h"
#include "app/ui/project/tf_edit_project.h"
#include "app/ui/project/tf_quadrel.h"
#include "app/ui/project/tree_roles.h"
#include "project_fixture.h"
#include "tests/support/scripted_prompts.h"

namespace {

// Each test gets a fresh state and window built in the same order as the round-trip station. Tests
// fill the state through the fixture helpers and drive the window through its command slots or
// real input events.
class ProjectWindowTest : public testing::Test {
 protected:
  ProjectWindowTest()
      : editor(prompts),
        browser(state, prompts),
        window(state, {densityMode, earlywoodNext}, prompts, editor, browser) {
    // The C locale fixes the expected number strings to use a point; one test switches the model
    // to German on purpose.
    window.VSTMModel->SetLocale(QLocale::c());
  }

  // Checked on teardown: every queued prompt answer must have been asked for, so a command that
  // asks fewer questions than scripted fails its test.
  ~ProjectWindowTest() override { EXPECT_TRUE(prompts.AllAnswersUsed()); }

  QString SeriesCell(const TMeasurementObject* s, int column, int role = Qt::DisplayRole) {
    return window.VSTPModel->IndexOfSeries(s, column).data(role).toString();
  }
  // Returns -1 when the cell has no image role at all, which keeps "no picture" apart from picture
  // index 0.
  int SeriesImage(const TMeasurementObject* s, int column) {
    const QVariant v = window.VSTPModel->IndexOfSeries(s, column).data(ImageIndexRole);
    return v.isValid() ? v.toInt() : -1;
  }
  QString ListCell(int row, int column, int role = Qt::DisplayRole) {
    return window.VSTMModel->index(row, column).data(role).toString();
  }
  QString ListHeader(int column) {
    return window.VSTMModel->headerData(column, Qt::Horizontal).toString();
  }
  // Setting the current index with ClearAndSelect | Rows imitates a user clicking the row, so the
  // window's selection handlers run.
  void SelectNode(const QModelIndex& index) {
    window.VSTP->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  void SelectSeriesNode(const TMeasurementObject* s) {
    SelectNode(window.VSTPModel->IndexOfSeries(s, 0));
  }
  void SelectProjectNode(const TProject* p) { SelectNode(window.VSTPModel->IndexOfProject(p, 0)); }
  // The selection is cleared first and then each row is added, so afterwards exactly the given
  // 0-based rows are selected.
  void SelectRings(std::initializer_list<int> rows) {
    window.VSTM->selectionModel()->clearSelection();
    for (int row : rows)
      window.VSTM->selectionModel()->select(window.VSTMModel->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // qWaitForWindowExposed is needed before geometry, pixel or mouse checks, because column widths
  // and visual rects are only real once the window is mapped.
  void ShowWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  TProjectState state;
  bool densityMode = false;
  bool earlywoodNext = true;
  ScriptedPrompts prompts;
  TF_EditProject editor;
  TF_DisplayImage browser;
  TF_Quadrel window;
};

// The editor list starts with a blank entry, followed by 710 codes in order. ACCA appears twice
// while MIX and QURO appear once, so a duplicate code keeps its place in the list.
TEST(SpeciesCodes, EditorListIsBlankThenAllCodesInOrderWithDuplicates) {
  const QStringList list = SpeciesEditorList();
  ASSERT_EQ(list.size(), 711);
  EXPECT_EQ(list[0], QString());
  EXPECT_EQ(list[1], "ABSP");
  EXPECT_EQ(list[710], "ZYDU");
  EXPECT_EQ(list.count("ACCA"), 2);
  EXPECT_EQ(list.count("MIX"), 1);
  EXPECT_EQ(list.indexOf("QURO"), list.lastIndexOf("QURO"));
}

TEST_F(ProjectWindowTest, SeriesTreeShowsProjectsAndSeriesFromTheRecords) {
  TProject& saved = AddProject(state, "/data/oak.xylm");
  TProject& fresh = AddProject(state, "New Project", true);
  TMeasurementObject& rw = AddSeries(saved, "OAK01", false, 3);
  rw.Species = "QURO";
  rw.Mark = true;
  TMeasurementObject& el = AddSeries(fresh, "PINE", true, 2);
  window.FillVSTM();

  const QModelIndex savedRow = window.VSTPModel->IndexOfProject(&saved);
  EXPECT_EQ(savedRow.data().toString(), "/data/oak.xylm");
  EXPECT_EQ(window.VSTPModel->IndexOfProject(&fresh).data().toString(), "New Project [not saved]");
  // A saved project's row shows image 4 in column 0, and project rows have no rings cell.
  EXPECT_EQ(window.VSTPModel->IndexOfProject(&saved, 0).data(ImageIndexRole).toInt(), 4);
  EXPECT_FALSE(window.VSTPModel->index(0, TSeriesTreeModel::ColRings).data().isValid());

  struct Row {
    const TMeasurementObject* series;
    int kindImage;
    QString name, rings, species;
    int pithImage;
  };
  // Per series row: kind image 1 for ring width and 2 for early/latewood. A series without species
  // shows six spaces. The pith image is 3 when Mark is set and 0 otherwise.
  for (const Row& row : {Row{&rw, 1, "OAK01", "3", "QURO", 3}, Row{&el, 2, "PINE", "2", "      ", 0}}) {
    SCOPED_TRACE(row.name.toStdString());
    EXPECT_EQ(SeriesImage(row.series, TSeriesTreeModel::ColSeries), row.kindImage);
    EXPECT_EQ(SeriesCell(row.series, TSeriesTreeModel::ColSeries), row.name);
    EXPECT_EQ(SeriesCell(row.series, TSeriesTreeModel::ColRings), row.rings);
    EXPECT_EQ(SeriesCell(row.series, TSeriesTreeModel::ColSpecies), row.species);
    EXPECT_EQ(SeriesImage(row.series, TSeriesTreeModel::ColPith), row.pithImage);
  }

  const QStringList headers = {"", "Series", "Rings", "Species", "Pith"};
  for (int c = 0; c < headers.size(); ++c)
    EXPECT_EQ(window.VSTPModel->headerData(c, Qt::Horizontal).toString(), headers[c]);
  // These are the default widths before the window is shown or resized.
  EXPECT_EQ(window.VSTP->columnWidth(1), 134);
  EXPECT_EQ(window.VSTP->columnWidth(4), 30);

  // A wider window gives the project's path room in "Series"; a narrow one keeps 134.
  window.resize(600, 400);
  ShowWindow();
  // When the window is shown 600 wide, the Series column takes whatever viewport width the other
  // four columns leave.
  const int others = window.VSTP->columnWidth(0) + window.VSTP->columnWidth(2) +
                     window.VSTP->columnWidth(3) + window.VSTP->columnWidth(4);
  EXPECT_EQ(window.VSTP->columnWidth(1), window.VSTP->viewport()->width() - others);
  EXPECT_GT(window.VSTP->columnWidth(1), 300);
  // processEvents lets the resize reach the view, after which the Series column falls back to its
  // 134-pixel minimum.
  window.resize(200, 400);
  QApplication::processEvents();
  EXPECT_EQ(window.VSTP->columnWidth(1), 134);
}

TEST_F(ProjectWindowTest, CurrentProjectAndSeriesRowsAreBoldAndSelected) {
  TProject& a = AddProject(state, "a.xylm");
  TProject& b = AddProject(state, "b.xylm");
  TMeasurementObject& a1 = AddSeries(a, "A1", false, 0);
  TMeasurementObject& b1 = AddSeries(b, "B1", false, 0);
  state.CurrentProject = &b;
  state.CurrentSeries = &b1;
  window.FillVSTM();

  const auto bold = [](const QModelIndex& i) { return i.data(Qt::FontRole).value<QFont>().bold(); };
  EXPECT_TRUE(bold(window.VSTPModel->IndexOfProject(&b)));
  EXPECT_TRUE(bold(window.VSTPModel->IndexOfSeries(&b1)));
  EXPECT_FALSE(bold(window.VSTPModel->IndexOfProject(&a)));
  EXPECT_FALSE(bold(window.VSTPModel->IndexOfSeries(&a1)));
  // After FillVSTM, the current series' row is the selected one.
  EXPECT_EQ(window.VSTPModel->SeriesAt(window.VSTP->selectionModel()->selectedRows(0).value(0)),
            &b1);
  // SelectedProject maps a selected series node to its parent project.
  EXPECT_EQ(window.SelectedProject(), &b) << "a series node stands for its project";
  SelectProjectNode(&a);
  EXPECT_EQ(window.SelectedProject(), &a);
  // Selecting a project node also expands it.
  EXPECT_TRUE(window.VSTP->isExpanded(window.VSTPModel->IndexOfProject(&a, 0)));
}

TEST_F(ProjectWindowTest, MeasurementListColumnsFollowTheSeriesKind) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& rw = AddSeries(p, "RW", false, 3);
  TMeasurementObject& el = AddSeries(p, "EL", true, 2);
  rw.Measurements[1]->RingWidth = 123.5L;
  rw.Measurements[2]->Info = "crack";
  state.CurrentProject = &p;
  state.CurrentSeries = &rw;
  window.FillVSTM();

  EXPECT_EQ(window.VSTMModel->rowCount(), 3);
  EXPECT_EQ(ListHeader(0), "Ring #");
  EXPECT_EQ(ListHeader(1), "Width");
  EXPECT_TRUE(window.VSTM->isColumnHidden(TMeasurementListModel::ColLatewood));
  EXPECT_EQ(ListCell(1, 0), "2");
  EXPECT_EQ(ListCell(1, 1), "123.5");
  // An empty remark shows as eight spaces. The remark cell carries image 0 only when it has text,
  // and no image role otherwise.
  EXPECT_EQ(ListCell(0, 3), "        ");
  EXPECT_EQ(ListCell(2, 3), "crack");
  EXPECT_EQ(window.VSTMModel->index(2, 3).data(ImageIndexRole).toInt(), 0);
  EXPECT_FALSE(window.VSTMModel->index(0, 3).data(ImageIndexRole).isValid());
  // The last ring is selected after a refill.
  EXPECT_EQ(window.VSTM->selectionModel()->selectedRows(0).value(0).row(), 2);

  SelectSeriesNode(&el);
  // Activating the EL series switches densityMode on, and the list then shows the EW and LW
  // columns instead of Width.
  window.M_ActivateClick();
  EXPECT_TRUE(densityMode);
  EXPECT_EQ(ListHeader(1), "EW");
  EXPECT_EQ(ListHeader(2), "LW");
  EXPECT_FALSE(window.VSTM->isColumnHidden(TMeasurementListModel::ColLatewood));
  EXPECT_EQ(ListCell(1, 1), "61");
  EXPECT_EQ(ListCell(1, 2), "41");
}

// With German formatting the separator becomes a comma, thousands are never grouped (12345,25, not
// 12.345,25), and a whole value shows no decimals.
TEST_F(ProjectWindowTest, WidthsUseTheUsersDecimalSeparatorWithoutGrouping) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 3);
  s.Measurements[0]->RingWidth = 123.5L;
  s.Measurements[1]->RingWidth = 12345.25L;
  s.Measurements[2]->RingWidth = 166.0L;
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  window.VSTMModel->SetLocale(QLocale(QLocale::German, QLocale::Germany));
  window.FillVSTM();
  EXPECT_EQ(ListCell(0, 1), "123,5");
  EXPECT_EQ(ListCell(1, 1), "12345,25");
  EXPECT_EQ(ListCell(2, 1), "166");
}

TEST_F(ProjectWindowTest, ActivatingAProjectOfAnotherSeriesClearsTheCurrentSeries) {
  TProject& a = AddProject(state, "a.xylm");
  TProject& b = AddProject(state, "b.xylm");
  TMeasurementObject& a1 = AddSeries(a, "A1", true, 4);
  AddSeries(b, "B1", false, 1);
  // earlywoodNext is set to false first, so the last check can prove activation leaves it
  // untouched.
  earlywoodNext = false;
  window.FillVSTM();

  SelectSeriesNode(&a1);
  window.M_ActivateClick();
  EXPECT_EQ(state.CurrentProject, &a);
  EXPECT_EQ(state.CurrentSeries, &a1);
  EXPECT_TRUE(densityMode);
  EXPECT_EQ(window.VSTMModel->rowCount(), 4);

  SelectProjectNode(&a);  // its own project keeps the series
  window.M_ActivateClick();
  EXPECT_EQ(state.CurrentSeries, &a1);

  // Activating a project that does not hold the current series clears that series and empties the
  // list.
  SelectProjectNode(&b);
  window.M_ActivateClick();
  EXPECT_EQ(state.CurrentProject, &b);
  EXPECT_EQ(state.CurrentSeries, nullptr);
  EXPECT_EQ(window.VSTMModel->rowCount(), 0);
  EXPECT_FALSE(earlywoodNext) << "activation leaves the early/latewood phase alone";
}

TEST_F(ProjectWindowTest, NewSeriesOfBothKindsBecomesCurrentAndMarksTheProject) {
  TProject& p = AddProject(state, "p.xylm");
  state.CurrentProject = &p;
  int overlays = 0;
  // DrawOverlay is counted: each new series asks for one overlay redraw, two in all.
  window.DrawOverlay = [&overlays] { ++overlays; };

  prompts.Texts = {QString("OAK01"), QString("OAK02")};
  window.M_NewSeriesClick(window.M_NewSeries);
  window.M_NewSeriesClick(window.M_NewELSeries);

  // The second answer's series becomes current and the project's ActiveSeries. Because it is an EL
  // series, densityMode follows it, and the project is marked changed.
  ASSERT_EQ(p.MOS.size(), 2u);
  EXPECT_FALSE(p.MOS[0]->Density);
  EXPECT_TRUE(p.MOS[1]->Density);
  EXPECT_EQ(p.MOS[1]->Name, "OAK02");
  EXPECT_EQ(state.CurrentSeries, p.MOS[1].get());
  EXPECT_EQ(p.ActiveSeries, p.MOS[1].get());
  EXPECT_TRUE(p.Changed);
  EXPECT_TRUE(densityMode);
  EXPECT_EQ(overlays, 2);
  ASSERT_EQ(prompts.TextRequests.size(), 2u);
  EXPECT_EQ(prompts.TextRequests[0].caption, "New Series");
  EXPECT_EQ(prompts.TextRequests[1].caption, "New Early/Latewood-Series");
  EXPECT_EQ(prompts.TextRequests[1].prompt, "Enter name for new series");
  EXPECT_EQ(prompts.TextRequests[1].defaultText, "");
  EXPECT_EQ(SeriesCell(p.MOS[1].get(), TSeriesTreeModel::ColSeries), "OAK02");
}

TEST_F(ProjectWindowTest, NewSeriesRefusesDuplicateNamesInEitherLetterCaseAndEmptyAnswers) {
  TProject& p = AddProject(state, "p.xylm");
  AddSeries(p, "Oak01", false, 0);
  state.CurrentProject = &p;

  // The four answers are two duplicates that differ from "Oak01" only in case, an empty name and a
  // cancel (nullopt). Only the duplicates produce the refusal message; empty and cancelled answers
  // are dropped silently.
  prompts.Texts = {QString("OAK01"), QString("oak01"), QString(""), std::nullopt};
  for (int i = 0; i < 4; ++i) window.M_NewSeriesClick(window.M_NewSeries);

  EXPECT_EQ(p.MOS.size(), 1u);
  // None of the four attempts adds a series, so the project stays unchanged.
  EXPECT_FALSE(p.Changed);
  const QString refusal =
      "A series with this name already exists in the current project!\r\nPlease choose another name";
  EXPECT_EQ(prompts.Messages, (std::vector<QString>{refusal, refusal}));
}

TEST_F(ProjectWindowTest, RenamingThroughTheNameEditorAllowsDuplicatesAndMarksTheProject) {
  TProject& p = AddProject(state, "p.xylm");
  AddSeries(p, "A", false, 0);
  TMeasurementObject& b = AddSeries(p, "B", false, 0);
  state.CurrentProject = &p;
  window.FillVSTM();
  ShowWindow();

  // edit() opens the in-place line editor as a child of the view, which is why findChild can reach
  // it.
  const QModelIndex nameCell = window.VSTPModel->IndexOfSeries(&b, TSeriesTreeModel::ColSeries);
  window.VSTP->setCurrentIndex(nameCell);
  window.VSTP->edit(nameCell);
  auto* line = window.VSTP->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "B");
  // The in-place editor does not apply the duplicate-name check, so renaming B to the existing "A"
  // is accepted.
  line->setText("A");
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(b.Name, "A");
  EXPECT_TRUE(p.Changed);
}

TEST_F(ProjectWindowTest, EnterStoresTheNameAndMovesToTheNextRowEscapeCancels) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& first = AddSeries(p, "First", false, 0);
  TMeasurementObject& second = AddSeries(p, "Second", false, 0);
  window.FillVSTM();
  ShowWindow();

  const QModelIndex cell = window.VSTPModel->IndexOfSeries(&first, TSeriesTreeModel::ColSeries);
  window.VSTP->setCurrentIndex(cell);
  window.VSTP->edit(cell);
  auto* line = window.VSTP->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->setText("Renamed");
  // Return stores the name and moves the current index to the next series row.
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(first.Name, "Renamed");
  EXPECT_EQ(window.VSTPModel->SeriesAt(window.VSTP->currentIndex()), &second);

  const QModelIndex next = window.VSTPModel->IndexOfSeries(&second, TSeriesTreeModel::ColSeries);
  window.VSTP->edit(next);
  line = window.VSTP->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->setText("Lost");
  // Escape closes the editor without writing, so the typed "Lost" never reaches the record.
  QTest::keyClick(line, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(second.Name, "Second");
}

TEST_F(ProjectWindowTest, SpeciesEditorSelectsTheCodeAndStoresFreeText) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 0);
  s.Species = "QURO";
  window.FillVSTM();
  ShowWindow();

  const QModelIndex cell = window.VSTPModel->IndexOfSeries(&s, TSeriesTreeModel::ColSpecies);
  window.VSTP->setCurrentIndex(cell);
  window.VSTP->edit(cell);
  auto* combo = window.VSTP->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  // The combo lists all 711 editor entries, with the stored code as its current item.
  EXPECT_EQ(combo->count(), 711);
  EXPECT_EQ(combo->currentText(), "QURO");
  EXPECT_EQ(combo->itemText(combo->currentIndex()), "QURO");
  // The popup is closed so the Return key goes to the combo's line edit and commits free text that
  // is not in the list.
  combo->hidePopup();
  combo->setEditText("XYZW");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(s.Species, "XYZW");
  EXPECT_EQ(SeriesCell(&s, TSeriesTreeModel::ColSpecies), "XYZW");
  EXPECT_TRUE(p.Changed);
  // Any edit marks the project, and its tree title then gains " [not saved]".
  EXPECT_EQ(window.VSTPModel->IndexOfProject(&p).data().toString(), "p.xylm [not saved]");
}

TEST_F(ProjectWindowTest, OnlySeriesNamesAndSpeciesAreEditable) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 0);
  window.FillVSTM();
  const auto editable = [](const QModelIndex& i) { return (i.flags() & Qt::ItemIsEditable) != 0; };
  for (int column = 0; column < TSeriesTreeModel::ColCount; ++column) {
    SCOPED_TRACE(column);
    EXPECT_FALSE(editable(window.VSTPModel->IndexOfProject(&p, column)));
    // Project rows are never editable; in series rows only the Series and Species columns are.
    EXPECT_EQ(editable(window.VSTPModel->IndexOfSeries(&s, column)),
              column == TSeriesTreeModel::ColSeries || column == TSeriesTreeModel::ColSpecies);
  }
}

TEST_F(ProjectWindowTest, PithTogglesOnlyInThePithColumnOfSeriesRows) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 0);
  window.FillVSTM();
  ShowWindow();
  // Clicks go to the viewport at the cell's centre, which is where the view receives real mouse
  // input.
  const auto click = [this](const QModelIndex& index) {
    QTest::mouseClick(window.VSTP->viewport(), Qt::LeftButton, {},
                      window.VSTP->visualRect(index).center());
  };

  click(window.VSTPModel->IndexOfSeries(&s, TSeriesTreeModel::ColPith));
  EXPECT_TRUE(s.Mark);
  EXPECT_EQ(SeriesImage(&s, TSeriesTreeModel::ColPith), 3);
  click(window.VSTPModel->IndexOfSeries(&s, TSeriesTreeModel::ColPith));
  EXPECT_FALSE(s.Mark);
  EXPECT_TRUE(p.Changed);
  // Changed is reset so the next two clicks can prove they mark nothing.
  p.Changed = false;
  // A click in the species column, or in a project row's pith column, must neither flip Mark nor
  // mark the project.
  click(window.VSTPModel->IndexOfSeries(&s, TSeriesTreeModel::ColSpecies));
  click(window.VSTPModel->IndexOfProject(&p, TSeriesTreeModel::ColPith));
  EXPECT_FALSE(s.Mark);
  EXPECT_FALSE(p.Changed);
}

// A quick double click reaches the view as a press and a double-click event; both are presses
// of the mouse, and each one inverts the flag.
TEST_F(ProjectWindowTest, EveryPressOfADoubleClickInvertsThePith) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 0);
  window.FillVSTM();
  ShowWindow();
  // All events target the centre of the series row's pith cell.
  const QPointF at = window.VSTP->visualRect(window.VSTPModel->IndexOfSeries(&s, TSeriesTreeModel::ColPith)).center();
  const auto send = [&](QEvent::Type type) {
    // Release events carry no held buttons; press and double-click events carry the left button,
    // as a real click does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, window.VSTP->viewport()->mapToGlobal(at), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(window.VSTP->viewport(), &event);
  };
  // Each double click is a press plus a double-click event, which inverts Mark twice and brings it
  // back to false. A fifth press then sets it true.
  for (const bool expected : {false, false}) {  // two double clicks: four presses
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(s.Mark, expected);
  }
  send(QEvent::MouseButtonPress);
  EXPECT_TRUE(s.Mark);
}

TEST_F(ProjectWindowTest, SeriesMenuEnablingFollowsTheSelectedRow) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 0);
  window.FillVSTM();
  struct Case {
    const char* name;
    QModelIndex node;
    bool activate, properties, deleteSeries;
  };
  const Case cases[] = {
      {"nothing", {}, false, false, false},
      {"project", window.VSTPModel->IndexOfProject(&p, 0), true, true, false},
      {"series", window.VSTPModel->IndexOfSeries(&s, 0), true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.VSTP->selectionModel()->clearSelection();
    if (c.node.isValid()) SelectNode(c.node);
    // PM_PPopup recomputes which menu items are enabled from the current selection, so it must run
    // before the checks.
    window.PM_PPopup();
    EXPECT_EQ(window.M_Activate->isEnabled(), c.activate);
    EXPECT_EQ(window.M_Properties->isEnabled(), c.properties);
    EXPECT_EQ(window.PM_DeleteSeries->isEnabled(), c.deleteSeries);
  }
}

TEST_F(ProjectWindowTest, MainWindowActionsTakeTheirPlaceInTheSeriesMenu) {
  QAction newSeries("New series"), newEl("New Early/Latewood series"), close("Close project");
  // The main window's own action objects are inserted, so the test compares pointers and not texts
  // for positions 1, 2 and 5.
  window.SetMainActions(&newSeries, &newEl, &close);
  const QList<QAction*> items = window.PM_P->actions();
  ASSERT_EQ(items.size(), 8);
  EXPECT_EQ(items[0]->text(), "Activate");
  EXPECT_EQ(items[1], &newSeries);
  EXPECT_EQ(items[2], &newEl);
  EXPECT_EQ(items[3]->text(), "Delete Series");
  EXPECT_TRUE(items[4]->isSeparator());
  EXPECT_EQ(items[5], &close);
  EXPECT_TRUE(items[6]->isSeparator());
  EXPECT_EQ(items[7]->text(), "Properties");
}

TEST_F(ProjectWindowTest, DeleteSeriesAsksAndLeavesNoCurrentSeries) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& keep = AddSeries(p, "Keep", false, 2);
  TMeasurementObject& gone = AddSeries(p, "Gone", false, 3);
  state.CurrentProject = &p;
  state.CurrentSeries = &gone;
  p.ActiveSeries = &gone;
  window.FillVSTM();

  // The first answer, no, leaves everything as it was. The second, yes, removes the series; the
  // same question is asked both times.
  prompts.YesNo = {false, true};
  SelectSeriesNode(&gone);
  window.PM_DeleteSeriesClick();
  EXPECT_EQ(p.MOS.size(), 2u);
  EXPECT_FALSE(p.Changed);
  SelectSeriesNode(&gone);
  window.PM_DeleteSeriesClick();

  EXPECT_EQ(prompts.Questions, (std::vector<QString>{"Delete series Gone?", "Delete series Gone?"}));
  ASSERT_EQ(p.MOS.size(), 1u);
  EXPECT_EQ(p.MOS[0].get(), &keep);
  // Deleting the current series clears both the state's current series and the project's
  // ActiveSeries, and it empties the list.
  EXPECT_EQ(state.CurrentSeries, nullptr);
  EXPECT_EQ(p.ActiveSeries, nullptr);
  EXPECT_TRUE(p.Changed);
  EXPECT_EQ(window.VSTMModel->rowCount(), 0);
  EXPECT_EQ(window.VSTPModel->rowCount(window.VSTPModel->IndexOfProject(&p, 0)), 1);
}

TEST_F(ProjectWindowTest, DeleteMarkedMeasurementsAsksWithTheCountAndKeepsTheRest) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", true, 10);
  s.Sapwood = 8;
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  densityMode = true;
  earlywoodNext = false;
  window.FillVSTM();

  // A refused delete removes nothing, leaves earlywoodNext false and does not mark the project.
  prompts.YesNo = {false, true};
  SelectRings({1, 3, 4});
  window.M_DeleteMeasurementsClick();
  EXPECT_EQ(s.Measurements.size(), 10u);
  EXPECT_FALSE(earlywoodNext);
  EXPECT_FALSE(p.Changed);
  SelectRings({1, 3, 4});
  window.M_DeleteMeasurementsClick();

  EXPECT_EQ(prompts.Questions.back(), "Delete 3 measurement(s)?");
  ASSERT_EQ(s.Measurements.size(), 7u);
  std::vector<int> left;
  // EW - 60 recovers each ring's original index, so the survivors of deleting rows 1, 3 and 4 are
  // 0, 2 and 5 to 9.
  for (const auto& m : s.Measurements) left.push_back(static_cast<int>(m->EW) - 60);
  EXPECT_EQ(left, (std::vector<int>{0, 2, 5, 6, 7, 8, 9}));
  // Sapwood stays 8 although only 7 rings remain, so the list model reports border row -1 for a
  // border beyond the last row.
  EXPECT_EQ(s.Sapwood, 8) << "the border index is not adjusted";
  EXPECT_EQ(window.VSTMModel->SapwoodBorderRow(), -1) << "a border beyond the last row is not drawn";
  // A confirmed delete sets earlywoodNext back to true.
  EXPECT_TRUE(earlywoodNext);
  EXPECT_TRUE(p.Changed);
  EXPECT_EQ(window.VSTMModel->rowCount(), 7);
}

TEST_F(ProjectWindowTest, DeleteWithNothingMarkedAsksAboutZeroAndRemovesNothing) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 3);
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  window.FillVSTM();
  window.VSTM->selectionModel()->clearSelection();
  prompts.YesNo = {true};
  window.M_DeleteMeasurementsClick();
  // With no rows selected, the window still asks, naming 0; a yes then removes nothing and leaves
  // earlywoodNext true.
  EXPECT_EQ(prompts.Questions.back(), "Delete 0 measurement(s)?");
  EXPECT_EQ(s.Measurements.size(), 3u);
  EXPECT_TRUE(earlywoodNext);
}

TEST_F(ProjectWindowTest, SapwoodBorderAtRingOneIsStoredButNotDrawnRingTwelveIsDrawn) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 25);
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  window.FillVSTM();

  // With a current series, Set sapwood is enabled in the list menu.
  window.PM_MPopup();
  EXPECT_TRUE(window.M_SetSapwood->isEnabled());
  SelectRings({0});
  window.M_SetSapwoodClick();
  // A border at the first ring is stored as 0, but the model reports -1, so no line is drawn above
  // row 0.
  EXPECT_EQ(s.Sapwood, 0);
  EXPECT_EQ(window.VSTMModel->SapwoodBorderRow(), -1);

  // With rows 11 and 14 selected, the border goes to row 11.
  SelectRings({11, 14});
  window.M_SetSapwoodClick();
  EXPECT_EQ(s.Sapwood, 11);
  EXPECT_EQ(window.VSTMModel->SapwoodBorderRow(), 11);
  EXPECT_TRUE(p.Changed);
  p.Changed = false;

  // The line is really drawn above ring 12: red pixels on the row's top edge.
  ShowWindow();
  window.VSTM->scrollTo(window.VSTMModel->index(11, 0));
  // The selection is cleared before grabbing so the highlight cannot cover the red line. At x =
  // 30, the row's top pixel must be red and the one 4 pixels lower must not be.
  window.VSTM->selectionModel()->clearSelection();
  const QImage shot = window.VSTM->viewport()->grab().toImage();
  const int top = window.VSTM->visualRect(window.VSTMModel->index(11, 0)).top();
  EXPECT_EQ(shot.pixelColor(30, top), QColor(255, 0, 0));
  EXPECT_NE(shot.pixelColor(30, top + 4), QColor(255, 0, 0));

  window.M_ClearSapwoodClick();
  EXPECT_EQ(s.Sapwood, -1);
  EXPECT_TRUE(p.Changed);

  state.CurrentSeries = nullptr;
  // Without a current series, both sapwood commands are disabled, while Delete measurements stays
  // enabled.
  window.PM_MPopup();
  EXPECT_FALSE(window.M_SetSapwood->isEnabled());
  EXPECT_FALSE(window.M_ClearSapwood->isEnabled());
  EXPECT_TRUE(window.M_DeleteMeasurements->isEnabled());
}

TEST_F(ProjectWindowTest, EveryTenthRingIsBanded) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 25);
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  window.FillVSTM();

  const QColor ringColumn = FromWindowsColor(15925215);
  const QColor bandRingColumn = FromWindowsColor(15793629);
  std::vector<int> banded;
  // Rows whose ring number is a multiple of 10 get a background in column 1 and the band colour in
  // column 0. Of 25 rings, that is rings 10 and 20.
  for (int row = 0; row < 25; ++row) {
    const QVariant other = window.VSTMModel->index(row, 1).data(Qt::BackgroundRole);
    if (other.isValid()) {
      banded.push_back(row + 1);
      EXPECT_EQ(other.value<QBrush>().color(), FromWindowsColor(15925215));
      EXPECT_EQ(window.VSTMModel->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                bandRingColumn);
    } else {
      EXPECT_EQ(window.VSTMModel->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                ringColumn);
    }
  }
  EXPECT_EQ(banded, (std::vector<int>{10, 20}));
}

TEST_F(ProjectWindowTest, DoubleClickEditsTheRingRemarkAndCancelKeepsIt) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 3);
  s.Measurements[1]->Info = "old";
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  window.FillVSTM();
  ShowWindow();
  const QPoint ring2 = window.VSTM->visualRect(window.VSTMModel->index(1, 3)).center();

  prompts.Texts = {QString("frost ring"), std::nullopt};
  // A double click on row 1's remark cell asks with the current remark "old" as default text, and
  // the answer replaces it.
  QTest::mouseDClick(window.VSTM->viewport(), Qt::LeftButton, {}, ring2);
  EXPECT_EQ(s.Measurements[1]->Info, "frost ring");
  ASSERT_EQ(prompts.TextRequests.size(), 1u);
  EXPECT_EQ(prompts.TextRequests[0].caption, "XYLOMET");
  EXPECT_EQ(prompts.TextRequests[0].prompt, "Ring info:");
  EXPECT_EQ(prompts.TextRequests[0].defaultText, "old");
  // The second double click is answered with nullopt (cancel), which leaves the remark as it was.
  QTest::mouseDClick(window.VSTM->viewport(), Qt::LeftButton, {}, ring2);
  EXPECT_EQ(s.Measurements[1]->Info, "frost ring");
  EXPECT_EQ(ListCell(1, 3), "frost ring");
  EXPECT_TRUE(p.Changed);
}

TEST_F(ProjectWindowTest, PropertiesOpensTheEditorForTheProjectWithoutCreateSeries) {
  TProject& p = AddProject(state, "p.xylm");
  window.FillVSTM();
  SelectProjectNode(&p);
  // The zero timer runs from the event loop that the properties command enters. This lets the
  // lambda check the editor and press OK before M_PropertiesClick returns.
  QTimer::singleShot(0, &editor, [this] {
    EXPECT_FALSE(editor.CB_CreateSeries->isEnabled());
    EXPECT_EQ(editor.AProject, &state.OpenProjects[0].operator*());
    editor.M_Description->setPlainText("line 1\nline 2");
    editor.BB_Ok->click();
  });
  window.M_PropertiesClick();
  // Line breaks typed in the description are stored as CR LF.
  EXPECT_EQ(p.Description, "line 1\r\nline 2");
  EXPECT_TRUE(p.Changed);
  EXPECT_EQ(window.VSTPModel->IndexOfProject(&p).data().toString(), "p.xylm [not saved]");
}

TEST_F(ProjectWindowTest, SelectionFeedsTheVisibleImageBrowser) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 3);
  s.Measurements[1]->Img.EncodeRgb(2, 1, std::vector<uint8_t>{255, 0, 0, 0, 0, 255});
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  window.FillVSTM();

  SelectRings({1});
  // While the browser is hidden, selection changes do not feed it.
  EXPECT_EQ(browser.ShownMeasurement(), nullptr) << "a hidden browser is not fed";
  window.ShowImageBrowser();  // "Image browser" shows the selected ring at once
  EXPECT_TRUE(browser.isVisible());
  EXPECT_EQ(browser.ShownMeasurement(), s.Measurements[1].get());
  EXPECT_EQ(browser.Panels[0]->text(), "W:2");
  // Ring 0 has no picture, so the browser shows nothing and its width panel reads "W:---". It
  // still remembers the series it last showed.
  SelectRings({0});
  EXPECT_EQ(browser.ShownMeasurement(), nullptr);
  EXPECT_EQ(browser.Panels[0]->text(), "W:---");
  EXPECT_EQ(browser.LastSeries(), &s);
}

TEST_F(ProjectWindowTest, BrowserForgetsPicturesOfDeletedSeries) {
  TProject& p = AddProject(state, "p.xylm");
  TMeasurementObject& s = AddSeries(p, "S", false, 2);
  s.Measurements[1]->Img.EncodeRgb(1, 1, std::vector<uint8_t>{1, 2, 3});
  state.CurrentProject = &p;
  state.CurrentSeries = &s;
  browser.show();
  window.FillVSTM();
  ASSERT_EQ(browser.ShownMeasurement(), s.Measurements[1].get());

  prompts.YesNo = {true};
  SelectSeriesNode(&s);
  window.PM_DeleteSeriesClick();
  // Deleting the series makes the browser drop both its shown measurement and its last series.
  EXPECT_EQ(browser.ShownMeasurement(), nullptr);
  EXPECT_EQ(browser.LastSeries(), nullptr);
  // The clear commands now have nothing to act on and ask nothing.
  browser.SB_ClearClick();
  browser.SB_ClearSeriesClick();
  // Only the delete question was asked, so the two clear commands asked nothing.
  EXPECT_EQ(prompts.Questions.size(), 1u);
}

TEST_F(ProjectWindowTest, CannotBeClosed) {
  ShowWindow();
  // close() is refused and the window stays visible.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  QDockWidget dock;  // the main window's dock loses its close button once it carries the window
  dock.setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable);
  dock.setWidget(&window);
  EXPECT_FALSE(dock.features() & QDockWidget::DockWidgetClosable);
  EXPECT_TRUE(dock.features() & QDockWidget::DockWidgetFloatable);
  // The window is detached before the local dock is destroyed; otherwise the dock would delete the
  // fixture's window, which the fixture destroys again afterwards.
  window.setParent(nullptr);
}

// A long path gives way at its folder: the file name and the " [not saved]" mark stay whole.
TEST(PathElide, FolderGivesWayBeforeTheFileName) {
  const QFont font;
  const QFontMetrics metrics(font);
  const QString path = "/home/lab/projects/2024/north-slope/site17-oak-cores.xylm";
  const QString shown = path + " [not saved]";
  // FolderLength counts the characters up to and including the last '/'. It is 0 for a name
  // without a slash.
  const int folder = FolderLength(path);
  EXPECT_EQ(folder, path.lastIndexOf('/') + 1);
  EXPECT_EQ(FolderLength("New Project"), 0);
  const QString tail = "site17-oak-cores.xylm [not saved]";
  const struct {
    int width;
    bool whole;
  } cases[] = {{metrics.horizontalAdvance(shown) + 4, true},
               {metrics.horizontalAdvance(tail) + metrics.horizontalAdvance("/home/…/") , false},
               {metrics.horizontalAdvance(tail) / 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const QString text = ElideFolder(shown, folder, metrics, c.width);
    EXPECT_TRUE(text.endsWith(tail)) << text.toStdString();
    if (c.whole) {
      EXPECT_EQ(text, shown);
    } else {
      EXPECT_LT(text.size(), shown.size());
    }
    // The fit check applies only when the width exceeds the tail's own width, because the tail is
    // never cut.
    if (!c.whole && c.width > metrics.horizontalAdvance(tail)) {
      EXPECT_LE(metrics.horizontalAdvance(text), c.width) << text.toStdString();
    }
  }
  // With a folder length of 0, nothing can give way, so the text comes back unchanged even at 10
  // pixels.
  EXPECT_EQ(ElideFolder("New Project [not saved]", 0, metrics, 10), "New Project [not saved]");
}

TEST_F(ProjectWindowTest, NarrowSeriesTreeShowsTheProjectsFileNameWhole) {
  AddProject(state, "/home/lab/projects/2024/north-slope/site17-oak-cores.xylm", true);
  window.resize(520, 300);
  window.FillVSTM();
  ShowWindow();
  QStyleOptionViewItem option;
  option.initFrom(window.VSTP);
  const QModelIndex row = window.VSTPModel->index(0, TSeriesTreeModel::ColSeries);
  option.rect = window.VSTP->visualRect(row);
  option.widget = window.VSTP;
  // What the delegate draws in the cell.
  struct Probe : TComboEditLink {
    using TComboEditLink::TComboEditLink;
    QString Text(QStyleOptionViewItem option, const QModelIndex& index) const {
      initStyleOption(&option, index);
      return option.text;
    }
  } probe;
  const QString tail = "site17-oak-cores.xylm [not saved]";
  const QString text = probe.Text(option, row);
  // These two assertions make sure the cell is wider than the shortest elided form yet narrower
  // than the full title, so eliding really happens.
  ASSERT_GT(option.rect.width(), option.fontMetrics.horizontalAdvance("/…/" + tail) + 10);
  ASSERT_LT(option.rect.width(), option.fontMetrics.horizontalAdvance(row.data().toString()));
  EXPECT_TRUE(text.endsWith(tail)) << text.toStdString();
  EXPECT_TRUE(text.startsWith("/")) << text.toStdString();
  // The drawn text fits the cell minus 4 pixels, starts at the path's root and keeps the file name
  // and mark whole.
  EXPECT_LE(option.fontMetrics.horizontalAdvance(text), option.rect.width() - 4);
}

}  // namespace
