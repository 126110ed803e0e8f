// A project built through the project window, saved and opened again shows the same trees.
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/data/project_file.h"
#include "app/ui/project/measurement_list_model.h"
#include "app/ui/project/measurement_view.h"
#include "app/ui/project/series_tree_model.h"
#include "app/ui/project/tf_display_image.h"
#include "app/ui/project/tf_edit_project.h"
#include "app/ui/project/tf_quadrel.h"
#include "app/ui/project/tree_roles.h"
#include "project_fixture.h"
#include "tests/support/scripted_prompts.h"

namespace {

// Station assembles one complete project window (editor, image browser, prompts and the quadrel
// window) over a fresh TProjectState. The members are initialised in declaration order, so state,
// the two mode flags and the prompts exist before the window that takes references to them.
struct Station {
  Station() : editor(prompts), browser(state, prompts),
              window(state, {densityMode, earlywoodNext}, prompts, editor, browser) {
    // A fixed C locale makes widths print with a decimal point, so the dumps of both stations
    // compare equal whatever the user's locale is.
    window.VSTMModel->SetLocale(QLocale::c());
  }

  // Every cell text and picture of the series tree, then of the measurement list of each
  // series in turn, made current through the window.
  QStringList Dump() {
    // Each line is either one tree row or one list row, joined with '|'. This lets a mismatch
    // point at the exact row that differs.
    QStringList lines;
    window.FillVSTM();
    TSeriesTreeModel& tree = *window.VSTPModel;
    for (int p = 0; p < tree.rowCount(); ++p) {
      const QModelIndex project = tree.index(p, 0);
      // s == -1 stands for the project row itself; s from 0 upward are its series children. So
      // each project contributes 1 + rowCount lines.
      for (int s = -1; s < tree.rowCount(project); ++s) {
        QStringList cells;
        for (int c = 0; c < TSeriesTreeModel::ColCount; ++c) {
          const QModelIndex cell = s < 0 ? tree.index(p, c) : tree.index(s, c, project);
          // Text and image index are both recorded per cell, so kind icons and pith pictures must
          // also survive the save and reopen.
          cells << cell.data().toString() << cell.data(ImageIndexRole).toString();
        }
        lines << cells.join('|');
      }
    }
    for (const auto& project : state.OpenProjects) {
      for (const auto& series : project->MOS) {
        // The series row is made current and activated as a user would do it, so the list shows
        // exactly what the window shows for that series.
        window.VSTP->selectionModel()->setCurrentIndex(
            tree.IndexOfSeries(series.get(), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window.M_ActivateClick();
        TMeasurementListModel& list = *window.VSTMModel;
        QStringList header;
        // Hidden columns are skipped, so only the columns that the series kind shows take part in
        // the comparison.
        for (int c = 0; c < TMeasurementListModel::ColCount; ++c)
          if (!window.VSTM->isColumnHidden(c)) header << list.headerData(c, Qt::Horizontal).toString();
        // The header line also carries the sapwood border row the list model reports, so a lost
        // border changes the dump.
        lines << header.join('|') + QStringLiteral(" sapwood row %1").arg(list.SapwoodBorderRow());
        for (int r = 0; r < list.rowCount(); ++r) {
          QStringList cells;
          for (int c = 0; c < TMeasurementListModel::ColCount; ++c)
            if (!window.VSTM->isColumnHidden(c)) cells << list.index(r, c).data().toString();
          // List rows are taken to match Measurements one to one. The stored picture's width is
          // appended, so a picture lost on save makes the rows differ.
          cells << QString::number(series->Measurements[static_cast<std::size_t>(r)]->Img.Width());
          lines << cells.join('|');
        }
      }
    }
    return lines;
  }

  TProjectState state;
  bool densityMode = false;
  bool earlywoodNext = true;
  ScriptedPrompts prompts;
  TF_EditProject editor;
  TF_DisplayImage browser;
  TF_Quadrel window;
};

TEST(ProjectRoundTrip, SavedAndReopenedProjectShowsTheSameTrees) {
  QTemporaryDir dir;
  const QString file = dir.filePath("site.xylm");
  QStringList before;
  {
    Station first;
    TProject& project = AddProject(first.state, "New Project", true);
    first.state.CurrentProject = &project;
    first.prompts.Texts = {QString("Oak 1"), QString("Oak 2 EL")};
    // Each click consumes the next queued text in order: the ring-width series is named "Oak 1",
    // the early/latewood series "Oak 2 EL".
    first.window.M_NewSeriesClick(first.window.M_NewSeries);
    first.window.M_NewSeriesClick(first.window.M_NewELSeries);
    TMeasurementObject& rw = *project.MOS[0];
    TMeasurementObject& el = *project.MOS[1];
    first.window.VSTPModel->setData(first.window.VSTPModel->IndexOfSeries(&rw, TSeriesTreeModel::ColSpecies), "QURO");
    // The EL series is renamed through the tree model, the same path the in-place name editor
    // uses.
    first.window.VSTPModel->setData(first.window.VSTPModel->IndexOfSeries(&el, TSeriesTreeModel::ColSeries), "Oak 2");
    el.Mark = true;
    for (int i = 0; i < 14; ++i) {
      auto m = std::make_unique<TMeasurement>(90);
      // Odd rings get an extra half, for example i = 1 gives 101.5, so fractional widths are
      // written and read back too.
      m->RingWidth = 100 + i + (i % 2 ? 0.5L : 0);
      // Rings 0, 5 and 10 get a 4x3 RGB picture. That takes 4*3*3 = 36 bytes, all set to i*9, so
      // the three pictures differ.
      if (i % 5 == 0) m->Img.EncodeRgb(4, 3, std::vector<uint8_t>(36, static_cast<uint8_t>(i * 9)));
      rw.AddMeasurement(std::move(m));
    }
    for (int i = 0; i < 4; ++i) {
      auto m = std::make_unique<TMeasurement>(90);
      m->EW = 60 + i;
      m->LW = 30.25L + i;
      el.AddMeasurement(std::move(m));
    }
    first.state.CurrentSeries = &rw;
    first.window.FillVSTM();
    // Remarks, sapwood border and deleted rings through the list's commands.
    rw.Measurements[3]->Info = "frost ring";
    // Rows 0 and 1 are deleted after one yes answer, leaving 12 rings; the ring with the remark
    // moves from row 3 to row 1.
    first.window.VSTM->selectionModel()->clearSelection();
    for (int row : {0, 1})
      first.window.VSTM->selectionModel()->select(first.window.VSTMModel->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    first.prompts.YesNo = {true};
    first.window.M_DeleteMeasurementsClick();
    // After the deletion, row 9 is chosen as the sapwood border, and the assertion confirms the
    // series stores 9.
    first.window.VSTM->selectionModel()->select(first.window.VSTMModel->index(9, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    first.window.M_SetSapwoodClick();
    ASSERT_EQ(rw.Sapwood, 9);

    NoProgress progress;
    ASSERT_TRUE(WriteProjectFile(project, file, {}, progress).Ok);
    // The dump is taken once the file is written, so it describes the state that was saved.
    before = first.Dump();
  }

  Station second;
  auto project = std::make_unique<TProject>();
  NoProgress progress;
  ASSERT_TRUE(ReadProjectFile(*project, file, {}, progress).Ok);
  // The reopened project is registered like any opened project, and the dump then activates each
  // of its series in turn.
  second.state.AddOpenedProject(std::move(project));
  EXPECT_EQ(second.Dump(), before);
  // These checks guard against a dump that lost the remark or the border on both sides and would
  // still compare equal.
  EXPECT_TRUE(before.join('\n').contains("frost ring"));
  EXPECT_TRUE(before.join('\n').contains("sapwood row 9"));
}

}  // namespace
