// The project editor: nothing changes before Ok, Ok always marks the project changed, pictures
// are loaded from bitmap or JPEG files and written as bitmaps.
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/data/records.h"
#include "app/ui/project/picture_files.h"
#include "app/ui/project/picture_view.h"
#include "app/ui/project/tf_edit_project.h"
#include "tests/support/scripted_prompts.h"

namespace {

// A gradient (red across, green down, fixed blue) gives every picture uneven content, so loading
// and re-encoding cannot pass by chance with a blank picture.
QImage TestPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
  return image;
}

QByteArray FileStart(const QString& path, int bytes) {
  QFile file(path);
  // A file that cannot be opened gives an empty array, so a header comparison fails instead of
  // throwing.
  return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

class ProjectEditorTest : public testing::Test {
 protected:
  ProjectEditorTest() : editor(prompts) {}
  // Fails the test if a scripted answer or file choice was left unasked.
  ~ProjectEditorTest() override { EXPECT_TRUE(prompts.AllAnswersUsed()); }

  void Open() {
    editor.hide();  // every opening shows the window afresh
    // AProject is set between hiding and showing, so the fields shown come from this project.
    editor.AProject = &project;
    editor.show();
  }
  void GivePicture(int width, int height) {
    // Stores straight into the project, so the editor must be opened afterwards to show the
    // picture.
    ASSERT_TRUE(StorePicture(project.Image, TestPicture(width, height)));
  }
  FileDialogResult InDir(const QString& name, int filter = 1) {
    // Filter 1 is the default because the file is picked by its path.
    return {dir.filePath(name), filter};
  }

  QTemporaryDir dir;
  ScriptedPrompts prompts;
  TProject project;
  TF_EditProject editor;
};

TEST_F(ProjectEditorTest, OkWithoutPictureKeepsItEmptyAndMarksTheProjectChanged) {
  project.Description = "first\r\nsecond";
  Open();
  // The editor shows line breaks as "\n", and Ok turns them back into the project's "\r\n".
  EXPECT_EQ(editor.M_Description->toPlainText(), "first\nsecond");
  EXPECT_FALSE(editor.IMG->HasPicture());
  editor.BB_Ok->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_TRUE(project.Changed);
  EXPECT_TRUE(project.Image.Empty());
  EXPECT_EQ(project.Description, "first\r\nsecond");
}

TEST_F(ProjectEditorTest, CancelChangesNothingEvenAfterEditsAndAClearedPicture) {
  GivePicture(40, 30);
  // Byte-for-byte copy of the stored JPEG, to prove Cancel did not re-encode or drop it.
  const auto stream = project.Image.JpegStream();
  project.Description = "kept";
  Open();
  ASSERT_TRUE(editor.IMG->HasPicture());
  EXPECT_EQ(editor.IMG->Picture().size(), QSize(40, 30));
  editor.M_Description->setPlainText("edited");
  prompts.YesNo = {true};
  editor.SB_clearImageClick();
  EXPECT_FALSE(editor.IMG->HasPicture());
  editor.BB_Cancel->click();

  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_EQ(prompts.Questions, (std::vector<QString>{"Delete image?"}));
  EXPECT_EQ(project.Description, "kept");
  EXPECT_EQ(project.Image.JpegStream(), stream);
  EXPECT_FALSE(project.Changed);
}

TEST_F(ProjectEditorTest, ClearingThenOkRemovesThePictureAnsweringNoKeepsIt) {
  GivePicture(40, 30);
  Open();
  // A "no" to the question must leave the view's picture in place. Only the following "yes" clears
  // it.
  prompts.YesNo = {false};
  editor.SB_clearImageClick();
  EXPECT_TRUE(editor.IMG->HasPicture());
  prompts.YesNo = {true};
  editor.SB_clearImageClick();
  editor.BB_Ok->click();
  EXPECT_TRUE(project.Image.Empty());
  EXPECT_TRUE(project.Changed);
}

TEST_F(ProjectEditorTest, OkKeepsAnUntouchedPictureByteForByte) {
  GivePicture(64, 48);
  const auto stream = project.Image.JpegStream();
  Open();
  editor.BB_Ok->click();
  // Ok must not recompress an untouched picture, since each JPEG round trip would change the
  // bytes.
  EXPECT_EQ(project.Image.JpegStream(), stream);
}

TEST_F(ProjectEditorTest, LoadsBitmapAndJpegFilesAndStoresThemAsJpegAtQuality90) {
  ASSERT_TRUE(TestPicture(50, 20).save(dir.filePath("in.bmp"), "BMP"));
  QString error;
  // Written at quality 75, so a stored quality of 90 proves that loaded JPEG files are re-encoded
  // too.
  ASSERT_TRUE(SaveJpegFile(TestPicture(30, 60), 75, dir.filePath("in.jpg"), error));
  struct Case {
    const char* file;
    QSize size;
  };
  for (const Case& c : {Case{"in.bmp", {50, 20}}, Case{"in.jpg", {30, 60}}}) {
    SCOPED_TRACE(c.file);
    Open();
    prompts.OpenFiles = {InDir(c.file)};
    editor.SB_LoadImgClick();
    EXPECT_TRUE(project.Image.Empty()) << "nothing changes before Ok";
    editor.BB_Ok->click();
    EXPECT_EQ(QSize(project.Image.Width(), project.Image.Height()), c.size);
    EXPECT_EQ(project.Image.CompressionQuality(), 90);
    EXPECT_EQ(static_cast<uint8_t>(project.Image.JpegStream().at(0)), 0xFF);
    // Clears the picture, so the next case can again check that it stays empty until Ok.
    project.Image.Clear();
  }
  const FileDialogRequest& request = prompts.OpenRequests.at(0);
  ASSERT_EQ(request.filters.size(), 2u);
  // The open dialog lists bitmaps first, while the image browser's save dialog lists JPEG first.
  EXPECT_EQ(request.filters[0].description, "Bitmap files");
  EXPECT_EQ(request.filters[0].pattern, "*.bmp");
  EXPECT_EQ(request.filters[1].description, "JPEG files");
  EXPECT_EQ(request.filters[1].pattern, "*.jpg");
}

TEST_F(ProjectEditorTest, APictureThatCannotBeStoredKeepsTheEditorOpenAndTheProjectAsItWas) {
  // Wider than any JPEG can be: the bitmap loads, its compression fails.
  ASSERT_TRUE(TestPicture(65501, 1).save(dir.filePath("wide.bmp"), "BMP"));
  project.Description = "kept";
  Open();
  editor.M_Description->setPlainText("edited");
  prompts.OpenFiles = {InDir("wide.bmp")};
  editor.SB_LoadImgClick();
  // Ok with a picture that cannot be stored applies nothing: the edited description and the
  // changed flag stay as they were, and the dialog stays open.
  editor.BB_Ok->click();
  ASSERT_EQ(prompts.Errors.size(), 1u);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(project.Description, "kept");
  EXPECT_FALSE(project.Changed);
  EXPECT_TRUE(project.Image.Empty());
  // Cancel closes the dialog that Ok left open, still without changes.
  editor.BB_Cancel->click();
  EXPECT_EQ(project.Description, "kept");
  EXPECT_FALSE(project.Changed);
}

TEST_F(ProjectEditorTest, AFileThatIsNoPictureIsReportedAndTheViewKeepsItsPicture) {
  GivePicture(10, 10);
  QFile junk(dir.filePath("junk.bmp"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("this is not a picture");
  junk.close();
  Open();
  // Two failures in a row: content that is no picture, and a file that does not exist. Each error
  // names its file, and the 10 x 10 picture stays shown.
  prompts.OpenFiles = {InDir("junk.bmp"), InDir("missing.jpg")};
  editor.SB_LoadImgClick();
  editor.SB_LoadImgClick();
  ASSERT_EQ(prompts.Errors.size(), 2u);
  EXPECT_TRUE(prompts.Errors[0].contains("junk.bmp"));
  EXPECT_TRUE(prompts.Errors[1].contains("missing.jpg"));
  EXPECT_EQ(editor.IMG->Picture().size(), QSize(10, 10));
}

TEST_F(ProjectEditorTest, SaveWritesABitmapWhicheverFilterAndAsksNothingWithoutPicture) {
  Open();
  editor.SB_SaveImgClick();  // no picture: no dialog
  EXPECT_TRUE(prompts.SaveRequests.empty());

  GivePicture(16, 8);
  // Opened again so the view picks up the picture just stored.
  Open();
  // Filter 2 and a .jpg name are chosen, yet a bitmap is written, as the "BM" header checks.
  prompts.SaveFiles = {InDir("out.jpg", 2)};
  editor.SB_SaveImgClick();
  EXPECT_EQ(FileStart(dir.filePath("out.jpg"), 2), QByteArray("BM"));
  EXPECT_EQ(QImage(dir.filePath("out.jpg"), "BMP").size(), QSize(16, 8));
  EXPECT_EQ(prompts.SaveRequests.at(0).defaultExtension, "bmp");
}

TEST_F(ProjectEditorTest, OkAndCancelSitAroundTheMiddle) {
  Open();
  editor.resize(500, 520);
  // Ok's left edge is at half the width minus 105 (250 − 105 = 145), and Cancel's at half the
  // width plus 30 (250 + 30 = 280).
  EXPECT_EQ(editor.BB_Ok->mapTo(&editor, QPoint(0, 0)).x(), 145);
  EXPECT_EQ(editor.BB_Cancel->mapTo(&editor, QPoint(0, 0)).x(), 280);
  // An odd width halves down to 320, which gives 215 for Ok.
  editor.resize(641, 520);
  EXPECT_EQ(editor.BB_Ok->mapTo(&editor, QPoint(0, 0)).x(), 320 - 75 - 30);
  editor.BB_Cancel->click();
}

TEST_F(ProjectEditorTest, NewProjectOffersCreateSeriesAndKeepsTheLastChoice) {
  bool createSeries = false;
  // EditNewProject blocks in its own event loop, so the checks and the button click run from a
  // zero-delay timer inside that loop.
  QTimer::singleShot(0, &editor, [this] {
    EXPECT_TRUE(editor.CB_CreateSeries->isEnabled());
    EXPECT_TRUE(editor.CB_CreateSeries->isChecked()) << "ticked when the window is created";
    editor.CB_CreateSeries->setChecked(false);
    editor.BB_Cancel->click();
  });
  // Cancel gives false, leaves the project unmarked and leaves createSeries false.
  EXPECT_FALSE(editor.EditNewProject(project, createSeries));
  EXPECT_FALSE(project.Changed);
  EXPECT_FALSE(createSeries);

  QTimer::singleShot(0, &editor, [this] {
    // The unticked box from the cancelled opening is still unticked.
    EXPECT_FALSE(editor.CB_CreateSeries->isChecked()) << "the last choice is kept";
    editor.BB_Ok->click();
  });
  EXPECT_TRUE(editor.EditNewProject(project, createSeries));
  EXPECT_TRUE(project.Changed);
  // Once the dialog returns, it no longer points at the project.
  EXPECT_EQ(editor.AProject, nullptr);

  QTimer::singleShot(0, &editor, [this] {
    // The series option is only enabled for a new project.
    EXPECT_FALSE(editor.CB_CreateSeries->isEnabled());
    editor.BB_Ok->click();
  });
  EXPECT_TRUE(editor.EditProject(project));
}

TEST(PictureView, FitsLargePicturesAndKeepsSmallOnesAtTheirSize) {
  struct Case {
    QSize picture, area, expected;
  };
  // A picture larger than the area scales by the smaller ratio: 600 x 300 in 300 x 120 takes
  // min(0.5, 0.4) = 0.4 → 240 x 120, and 600 x 100 takes min(0.5, 1.2) = 0.5 → 300 x 50. A picture
  // that fits keeps its size, and an empty one gives 0 x 0.
  const Case cases[] = {{{100, 50}, {300, 120}, {100, 50}},
                        {{600, 300}, {300, 120}, {240, 120}},
                        {{600, 100}, {300, 120}, {300, 50}},
                        {{0, 0}, {300, 120}, {0, 0}}};
  for (const Case& c : cases)
    EXPECT_EQ(TPictureView::FitRect(c.picture, c.area).size(), c.expected) << c.picture.width();
}

}  // namespace
