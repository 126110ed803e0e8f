/*
 * Checks the journal keeper across a simulated crash. A journal appears when Record sees unsaved
 * changes, and it disappears on Saved, on closing the project or on ForgetAll. A later start over
 * the same folder offers abandoned journals through OfferAbandonedJournals. StartAgain models that
 * start with a fresh state and keeper, one scripted yes/no answer, and restore actions that open
 * the project file or make a new project in the new state. A restored project must save to the
 * same bytes as the crashed one would have, and declined or unopenable journals are kept on disk.
 */
#include <QDir>

#include "app/ui/journal/abandoned_journals.h"
#include "app/ui/journal/journal_restore.h"
#include "journal_fixture.h"
#include "tests/support/scripted_prompts.h"

namespace {

class JournalKeeperTest : public JournalFixture {
 protected:
  QStringList JournalFiles() const {
    return QDir(Folder()).entryList(QDir::Files, QDir::Name);
  }

  // A program started after a crash: its own state and keeper over the same folder.
  struct NextStart {
    TProjectState projects;
    std::unique_ptr<TJournalKeeper> keeper;
    ScriptedPrompts prompts;
    int restored = 0;
  };
  // The queued answer replies to the single restore question; `restored` is the count
  // OfferAbandonedJournals returns.
  std::unique_ptr<NextStart> StartAgain(bool answer) {
    auto next = std::make_unique<NextStart>();
    next->keeper = std::make_unique<TJournalKeeper>(next->projects, Folder());
    next->prompts.YesNo.push_back(answer);
    TRestoreActions actions;
    // The lambdas hold a raw pointer to the heap object, which stays put when the unique_ptr is
    // returned.
    actions.OpenProjectFile = [this, n = next.get()](const QString& file) {
      return Open(n->projects, *n->keeper, file);
    };
    actions.NewProject = [n = next.get()](const QString& label) {
      auto p = std::make_unique<TProject>();
      p->Filename = label;
      return &n->projects.AddProject(std::move(p));
    };
    next->restored = OfferAbandonedJournals(*next->keeper, next->prompts, actions);
    return next;
  }
};

TEST_F(JournalKeeperTest, RestoreAfterACrashEqualsWhatASaveWouldHaveWritten) {
  TProject* p = Open(projects, *keeper, projectFile);
  ASSERT_TRUE(p);
  Record();
  // Opening alone changes nothing, so Record writes no journal.
  EXPECT_TRUE(JournalFiles().isEmpty()) << "nothing changed since the file was read";

  auto& oak = *p->MOS[0];
  // Four rings, each recorded before the next is added, so the journal grows by several records.
  for (int r = 0; r < 4; ++r) {  // triggers, each recorded before its tone
    auto& m = oak.AddMeasurement(std::make_unique<TMeasurement>(60));
    m.RingWidth = 87.5L + r / 3.0L;
    m.Img = TestPicture(static_cast<std::uint8_t>(7 * r));
    p->Changed = true;
    Record();
  }
  auto& el = p->AddSeries(std::make_unique<TMeasurementObject>(p));
  el.Name = QStringLiteral("OAK2 \u00E9");
  el.Density = true;
  auto& ring = el.AddMeasurement(std::make_unique<TMeasurement>(90));
  ring.EW = 40;
  ring.LW = 12;
  ring.Img = TestPicture(99);
  oak.Measurements[1]->Info = QStringLiteral("frost ring");
  oak.Measurements[0]->Img.Clear();
  oak.Mark = true;
  oak.Sapwood = 2;
  p->Description += QStringLiteral("\r\nsecond line");
  // Changes of many kinds in one record: a new density series with a non-ASCII name, an Info note,
  // a removed picture, Mark, Sapwood, and a description with CRLF.
  Record();
  // However many records were made, the project has a single journal file.
  EXPECT_EQ(JournalFiles().size(), 1);

  const QString beforeKill = dir.filePath(QStringLiteral("before-kill.xylm"));
  // What a normal save would have written at the moment of the crash; the restored project must
  // save to exactly these bytes.
  ASSERT_TRUE(Write(*p, beforeKill));
  // Destroying the keeper releases its lock but leaves the journal on disk.
  keeper.reset();  // the program dies: its lock goes, its journal stays

  auto next = StartAgain(true);
  ASSERT_EQ(next->restored, 1);
  ASSERT_EQ(next->prompts.Questions.size(), 1u);
  // 5 rings: the four added to OAK1 plus the one in the new series.
  EXPECT_EQ(next->prompts.Questions[0],
            QStringLiteral("XYLOMET was not closed properly. Restore the 5 rings measured in "
                           "project %1 since it was last saved?")
                .arg(QDir::toNativeSeparators(projectFile)));
  TProject* restored = next->projects.CurrentProject;
  ASSERT_TRUE(restored);
  EXPECT_TRUE(restored->Changed);
  const QString afterRestore = dir.filePath(QStringLiteral("after-restore.xylm"));
  ASSERT_TRUE(Write(*restored, afterRestore));
  EXPECT_EQ(Bytes(afterRestore), Bytes(beforeKill));
  EXPECT_TRUE(next->prompts.Errors.empty());

  // The restored project has a journal of its own; the old one is gone.
  const QStringList files = JournalFiles();
  ASSERT_EQ(files.size(), 1);
  // Restoring replaces the old journal with one at the path the new keeper assigns to the restored
  // project.
  EXPECT_EQ(QDir(Folder()).filePath(files[0]), next->keeper->JournalPath(restored));
}

TEST_F(JournalKeeperTest, ANewProjectIsRestoredWithoutAFile) {
  auto fresh = std::make_unique<TProject>();
  fresh->Filename = QStringLiteral("New Project");
  TProject& p = projects.AddProject(std::move(fresh));
  // A project without a file is announced with Created. Its label "New Project" appears in the
  // restore question, and NewProject rebuilds it.
  keeper->Created(p);
  p.Description = QStringLiteral("made today");
  p.Image = TestPicture(3);
  auto& s = p.AddSeries(std::make_unique<TMeasurementObject>(&p));
  s.AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = 55;
  p.Changed = true;
  Record();
  const QString beforeKill = dir.filePath(QStringLiteral("a.xylm"));
  ASSERT_TRUE(Write(p, beforeKill));
  keeper.reset();

  auto next = StartAgain(true);
  ASSERT_EQ(next->restored, 1);
  EXPECT_NE(next->prompts.Questions[0].indexOf(QStringLiteral("the 1 rings measured in project New Project")), -1);
  const QString after = dir.filePath(QStringLiteral("b.xylm"));
  ASSERT_TRUE(Write(*next->projects.CurrentProject, after));
  EXPECT_EQ(Bytes(after), Bytes(beforeKill));
}

TEST_F(JournalKeeperTest, SaveAndDeliberateCloseLeaveNoJournal) {
  TProject* p = Open(projects, *keeper, projectFile);
  p->MOS[0]->Name = QStringLiteral("renamed");
  Record();
  ASSERT_EQ(JournalFiles().size(), 1);
  ASSERT_TRUE(Write(*p, projectFile));
  // Saved removes the journal, since the file now holds every change.
  keeper->Saved(*p);
  EXPECT_TRUE(JournalFiles().isEmpty());

  p->MOS[0]->Species = QStringLiteral("QUSP");
  Record();
  ASSERT_EQ(JournalFiles().size(), 1);
  projects.CloseProject(p);  // closed after the user answered the close question
  // The next Record after the project is closed removes its journal.
  Record();
  EXPECT_TRUE(JournalFiles().isEmpty());

  Open(projects, *keeper, projectFile)->Description = QStringLiteral("x");
  Record();
  keeper->ForgetAll();  // a clean exit
  EXPECT_TRUE(JournalFiles().isEmpty());
}

TEST_F(JournalKeeperTest, DeclinedJournalIsKeptAsideAndAJournalInUseIsNotOffered) {
  TProject* p = Open(projects, *keeper, projectFile);
  p->MOS[0]->AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = 1;
  Record();
  {
    // Another program running at the same time does not take this program's journal.
    TProjectState other;
    TJournalKeeper otherKeeper(other, Folder());
    ScriptedPrompts prompts;
    // The journal's own keeper is still alive, so another keeper over the same folder treats it as
    // in use and asks nothing.
    EXPECT_EQ(OfferAbandonedJournals(otherKeeper, prompts, {}), 0);
    EXPECT_TRUE(prompts.Questions.empty());
  }
  keeper.reset();
  auto next = StartAgain(false);
  EXPECT_EQ(next->restored, 0);
  EXPECT_TRUE(next->projects.OpenProjects.empty());
  const QStringList files = JournalFiles();
  ASSERT_EQ(files.size(), 1);
  // Declining renames the journal with a ".journal.declined-" part instead of deleting it.
  EXPECT_TRUE(files[0].contains(QStringLiteral(".journal.declined-"))) << files[0].toStdString();
  EXPECT_TRUE(FindAbandonedJournals(Folder()).empty()) << "a declined journal is not offered again";
}

TEST_F(JournalKeeperTest, AJournalWhoseFileIsGoneIsKeptAndExplained) {
  TProject* p = Open(projects, *keeper, projectFile);
  p->MOS[0]->AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = 1;
  Record();
  keeper.reset();
  // With the project file gone the journal cannot be applied: nothing is restored, one error is
  // shown, and the journal stays.
  QFile::remove(projectFile);
  auto next = StartAgain(true);
  EXPECT_EQ(next->restored, 0);
  ASSERT_EQ(next->prompts.Errors.size(), 1u);
  EXPECT_TRUE(next->prompts.Errors[0].startsWith(QStringLiteral(
      "The measurements could not be restored because the project file cannot be opened.")));
  EXPECT_EQ(JournalFiles().size(), 1);
}

}  // namespace
