/*
 * Edits one project's description and picture in a modal tool dialog. EditNewProject or
 * EditProject points AProject at the project, runs exec and clears the pointer again, while the
 * show event loads the fields through FormShow. All edits stay in the widgets until Ok: BB_OkClick
 * stores the picture only when it was loaded or cleared here, converts the description back to CR
 * LF breaks and marks the project changed; Cancel or Escape just rejects. The picture can be
 * loaded, saved as a bitmap, cleared, and panned by dragging with the left button.
 */
#include "tf_edit_project.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/records.h"
#include "app/ui/common/guarded.h"
#include "app/ui/common/user_prompts.h"
#include "picture_files.h"
#include "picture_view.h"
#include "tree_roles.h"

namespace {

constexpr int kImageBackground = 15400948;
constexpr int kButtonGap = 30;

// Shared by loading and saving; the bitmap entry comes first and matches the default extension.
std::vector<FileFilter> PictureFilters() {
  return {{QStringLiteral("Bitmap files"), QStringLiteral("*.bmp")},
          {QStringLiteral("JPEG files"), QStringLiteral("*.jpg")}};
}

QToolButton* MakeToolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setIconSize(QSize(20, 20));
  return button;
}

// The stored description uses CR LF line breaks; the text box works with LF.
QString ToEditorText(const QString& stored) {
  QString text = stored;
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString ToStoredText(const QString& edited) {
  // Breaks are first collapsed to LF so that breaks already in CR LF form do not become CR CR LF;
  // for example "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
  QString text = edited;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

}  // namespace

TF_EditProject::TF_EditProject(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Tool), prompts_(prompts) {
  setWindowTitle(QStringLiteral("Edit project"));
  setSizeGripEnabled(true);
  resize(500, 520);

  auto* descriptionGroup = new QGroupBox(QStringLiteral("Description"), this);
  descriptionGroup->setFixedHeight(169);
  descriptionGroup->setMinimumHeight(50);
  M_Description = new QPlainTextEdit(descriptionGroup);
  QFont courier(QStringLiteral("Courier New"));
  // The typewriter hint lets Qt pick a monospaced face when Courier New is not installed.
  courier.setStyleHint(QFont::TypeWriter);
  M_Description->setFont(courier);
  auto* descriptionLayout = new QVBoxLayout(descriptionGroup);
  descriptionLayout->addWidget(M_Description);

  auto* imageGroup = new QGroupBox(QStringLiteral("Image"), this);
  SB_LoadImg = MakeToolButton(this, QStyle::SP_DialogOpenButton, QStringLiteral("Load image from file"));
  SB_SaveImg = MakeToolButton(this, QStyle::SP_DialogSaveButton, QStringLiteral("Save image to file"));
  SB_clearImage = MakeToolButton(this, QStyle::SP_TrashIcon, QStringLiteral("Clear image"));
  auto* imageButtons = new QHBoxLayout;
  imageButtons->addWidget(SB_LoadImg);
  imageButtons->addWidget(SB_SaveImg);
  imageButtons->addWidget(SB_clearImage);
  imageButtons->addStretch();

  SC = new QScrollArea(imageGroup);
  SC->setMinimumSize(300, 120);
  SC->setWidgetResizable(true);
  QPalette background = SC->palette();
  background.setColor(QPalette::Window, FromWindowsColor(kImageBackground));
  SC->setPalette(background);
  SC->setBackgroundRole(QPalette::Window);
  IMG = new TPictureView;
  // The view paints no background of its own, so the viewport's colour shows around the picture.
  IMG->setAutoFillBackground(false);
  SC->setWidget(IMG);
  SC->viewport()->setAutoFillBackground(true);
  SC->viewport()->setPalette(background);
  auto* imageLayout = new QVBoxLayout(imageGroup);
  imageLayout->addLayout(imageButtons);
  imageLayout->addWidget(SC, 1);

  // Ok and Cancel are placed by hand around the middle of the window (FormResize).
  bottomPanel_ = new QWidget(this);
  bottomPanel_->setFixedHeight(44);
  BB_Ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok"), bottomPanel_);
  BB_Cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancel"), bottomPanel_);
  for (QPushButton* button : {BB_Ok, BB_Cancel}) button->setFixedSize(75, 27);
  BB_Ok->setDefault(true);
  // The check box is placed by hand because the bottom panel has no layout; it starts checked and
  // nothing here resets it, so a later new project sees the last choice.
  CB_CreateSeries = new QCheckBox(QStringLiteral("Create Series"), bottomPanel_);
  CB_CreateSeries->setChecked(true);
  CB_CreateSeries->move(8, 12);
  CB_CreateSeries->adjustSize();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(descriptionGroup);
  layout->addWidget(imageGroup, 1);
  layout->addWidget(bottomPanel_);
  layout->setContentsMargins(6, 6, 6, 0);

  connect(SB_LoadImg, &QToolButton::clicked, this, Guarded(prompts_, [this] { SB_LoadImgClick(); }));
  connect(SB_SaveImg, &QToolButton::clicked, this, Guarded(prompts_, [this] { SB_SaveImgClick(); }));
  connect(SB_clearImage, &QToolButton::clicked, this,
          Guarded(prompts_, [this] { SB_clearImageClick(); }));
  connect(BB_Ok, &QPushButton::clicked, this, Guarded(prompts_, [this] { BB_OkClick(); }));
  // Cancel closes without touching the project, since nothing is written before Ok.
  connect(BB_Cancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape also rejects
  connect(IMG, &TPictureView::MouseDown, this,
          [this](QMouseEvent* e) { RunGuarded(prompts_, [&] { IMGMouseDown(e); }); });
  connect(IMG, &TPictureView::MouseMove, this,
          [this](QMouseEvent* e) { RunGuarded(prompts_, [&] { IMGMouseMove(e); }); });
}

bool TF_EditProject::EditNewProject(TProject& project, bool& createSeries) {
  AProject = &project;
  CB_CreateSeries->setEnabled(true);
  // exec blocks until Ok or Cancel, and AProject is set only for that time.
  const bool ok = exec() == QDialog::Accepted;
  AProject = nullptr;
  // The check box state is reported even when the dialog was cancelled.
  createSeries = CB_CreateSeries->isChecked();
  return ok;
}

bool TF_EditProject::EditProject(TProject& project) {
  AProject = &project;
  // The disabled check box keeps its state, but EditProject never reads it.
  CB_CreateSeries->setEnabled(false);
  const bool ok = exec() == QDialog::Accepted;
  AProject = nullptr;
  return ok;
}

void TF_EditProject::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, such as restoring the minimised dialog, keep the edits in progress instead
  // of reloading the project.
  if (!event->spontaneous()) FormShow();
}

void TF_EditProject::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TF_EditProject::FormShow() {
  // Everything is reset first, so nothing from the previous project stays in the fields.
  IMG->Clear();
  pictureEdited_ = false;
  M_Description->clear();
  if (AProject == nullptr) return;
  M_Description->setPlainText(ToEditorText(AProject->Description));
  if (!AProject->Image.Empty()) {
    const QImage picture = DecodePicture(AProject->Image);
    // A stored picture that cannot be decoded leaves the view empty.
    if (!picture.isNull()) IMG->SetPicture(picture);
  }
}

void TF_EditProject::FormResize() {
  // Bottom panel coordinates equal window coordinates in x: it spans the whole width.
  const int half = width() / 2;
  const int panelOffset = bottomPanel_->x();
  BB_Ok->move(half - BB_Ok->width() - kButtonGap - panelOffset, 8);
  BB_Cancel->move(half + kButtonGap - panelOffset, 8);
}

void TF_EditProject::SB_LoadImgClick() {
  FileDialogRequest request;
  request.filters = PictureFilters();
  request.defaultExtension = QStringLiteral("bmp");
  const auto chosen = prompts_.AskOpenFile(request);
  if (!chosen) return;
  QString error;
  const QImage picture = LoadPictureFile(chosen->fileName, error);
  // A file that fails to load keeps the current picture and the edit flag as they were.
  if (picture.isNull()) {
    prompts_.ShowError(error);
    return;
  }
  IMG->SetPicture(picture);
  pictureEdited_ = true;
}

void TF_EditProject::SB_SaveImgClick() {
  if (!IMG->HasPicture()) return;
  FileDialogRequest request;
  request.filters = PictureFilters();
  request.defaultExtension = QStringLiteral("bmp");
  const auto chosen = prompts_.AskSaveFile(request);
  if (!chosen) return;
  // Whichever entry was chosen, the picture is written as a bitmap.
  QString error;
  if (!SaveBitmapFile(IMG->Picture(), chosen->fileName, error)) prompts_.ShowError(error);
}

void TF_EditProject::SB_clearImageClick() {
  // Clearing only empties the view; the project's picture is replaced on Ok.
  if (!prompts_.AskYesNo(QStringLiteral("Delete image?"))) return;
  IMG->Clear();
  pictureEdited_ = true;
}

void TF_EditProject::BB_OkClick() {
  if (AProject != nullptr) {
    // The picture first: when it cannot be stored the editor stays open and the project is
    // left exactly as it was, so a later Cancel still changes nothing.
    TJpegPicture picture(AProject->Image.CompressionQuality());
    if (pictureEdited_ && IMG->HasPicture() && !StorePicture(picture, IMG->Picture())) {
      prompts_.ShowError(QStringLiteral("The picture could not be stored in the project."));
      return;
    }
    // When the view was cleared, this freshly made picture, never filled, replaces the stored one.
    if (pictureEdited_) AProject->Image = std::move(picture);
    // The description is written on every Ok, even when unchanged.
    AProject->Description = ToStoredText(M_Description->toPlainText());
    AProject->Changed = true;
  }
  accept();
}

void TF_EditProject::IMGMouseDown(QMouseEvent* event) {
  // The press point in view coordinates is the start of a drag.
  mx = static_cast<int>(event->position().x());
  my = static_cast<int>(event->position().y());
}

void TF_EditProject::IMGMouseMove(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton) return;
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  // Dragging right moves the scroll bars left, so the picture follows the pointer; the new
  // position becomes the reference for the next move.
  SC->horizontalScrollBar()->setValue(SC->horizontalScrollBar()->value() + mx - x);
  SC->verticalScrollBar()->setValue(SC->verticalScrollBar()->value() + my - y);
  mx = x;
  my = y;
}
