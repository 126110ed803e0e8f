#pragma once
// The project editor ("Edit project"): a project's description and picture. Nothing in the
// project changes before Ok; Ok always marks the project changed.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;
class TPictureView;
class TProject;
class UserPrompts;

class TF_EditProject : public QDialog {
  Q_OBJECT

 public:
  explicit TF_EditProject(UserPrompts& prompts, QWidget* parent = nullptr);

  // Set by the caller before showing; not owned.
  TProject* AProject = nullptr;

  // Shows the editor modally for a project being created, with "Create Series" offered (it
  // keeps the user's last choice); false when cancelled.
  bool EditNewProject(TProject& project, bool& createSeries);
  // Shows the editor modally for an open project ("Properties"); false when cancelled.
  bool EditProject(TProject& project);

  QPlainTextEdit* M_Description;
  QToolButton* SB_LoadImg;
  QToolButton* SB_SaveImg;
  QToolButton* SB_clearImage;
  QScrollArea* SC;
  TPictureView* IMG;
  QPushButton* BB_Ok;
  QPushButton* BB_Cancel;
  QCheckBox* CB_CreateSeries;

  void SB_LoadImgClick();
  void SB_SaveImgClick();
  void SB_clearImageClick();
  void BB_OkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormShow();
  void FormResize();
  void IMGMouseDown(QMouseEvent* event);
  void IMGMouseMove(QMouseEvent* event);

  UserPrompts& prompts_;
  QWidget* bottomPanel_;
  int mx = 0;
  int my = 0;
  // The project's stored JPEG is kept byte for byte unless the picture was replaced or
  // cleared here, so confirming the editor never recompresses an untouched picture.
  bool pictureEdited_ = false;
};
