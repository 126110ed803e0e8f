// The Setup window's frame, its four pages and the wiring of their controls.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/settings/settings.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/common/windows_colour.h"
#include "app/ui/main/app_context.h"
#include "app/ui/setup/setup_property_rows.h"
#include "app/ui/setup/tf_setup.h"

namespace {

QLabel* Note(const QString& text) {
  // Word-wrapped and drawn in the palette's dark colour, so notes read as secondary text under the
  // controls.
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: palette(dark);"));
  return label;
}

QString Name(const char* prefix, const char* name, const char* suffix = "") {
  // Builds object names such as "CB_" + row name + "Auto" for the generated property controls.
  return QString::fromLatin1(prefix) + QString::fromLatin1(name) + QString::fromLatin1(suffix);
}

// An integer edit with its unit after it.
QWidget* WithUnit(QWidget* edit, const QString& unit) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit);
  row->addWidget(new QLabel(unit));
  row->addStretch(1);
  return box;
}

QDoubleSpinBox* WholeNumberEdit(const char* name, int minimum, int maximum) {
  // A QDoubleSpinBox with zero decimals, so TakeConversionValues receives a double and rounds it
  // half to even.
  auto* edit = new QDoubleSpinBox;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDecimals(0);
  edit->setRange(minimum, maximum);
  edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edit->setMinimumWidth(80);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

QSpinBox* SpinEdit(const char* name, int minimum, int maximum) {
  auto* edit = new QSpinBox;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setRange(minimum, maximum);
  edit->setMinimumWidth(80);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

}  // namespace

void TF_Setup::BuildWindow() {
  setObjectName(QStringLiteral("F_Setup"));
  setWindowTitle(QStringLiteral("Setup"));
  // A tool window that stays on top. Together with setModal, this keeps the setup in front of the
  // main window until Ok or Cancel.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  auto* column = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  column->addLayout(body, 1);

  TV_Pages = new QTreeWidget;
  TV_Pages->setObjectName(QStringLiteral("TV_Pages"));
  TV_Pages->setHeaderHidden(true);
  TV_Pages->setRootIsDecorated(false);
  TV_Pages->setFixedWidth(160);
  TV_Pages->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 4px 2px; }"));
  // The order must match the pages added to PCE below. ConnectControls uses a row's index as the
  // page index.
  for (const char* text : {"Project files", "Video settings", "Quadrel interface",
                           "Motor controller"}) {
    new QTreeWidgetItem(TV_Pages, {QString::fromLatin1(text)});
  }
  body->addWidget(TV_Pages);

  PCE = new QStackedWidget;  // a page control without tabs
  PCE->setObjectName(QStringLiteral("PCE"));
  TS_ProjectFile = BuildProjectFilesPage();
  TS_Video = BuildVideoPage();
  TS_Quadrel = BuildQuadrelPage();
  TS_Motor = BuildMotorPage();
  for (QWidget* page : {TS_ProjectFile, TS_Video, TS_Quadrel, TS_Motor}) PCE->addWidget(page);
  body->addWidget(PCE, 1);

  auto* buttons = new QHBoxLayout;
  // A 1×1 edit placed outside the visible area. LV_KeysClick gives it the focus, so key presses
  // meant for capture land on it rather than on a visible control.
  E_Dummy = new QLineEdit(this);
  E_Dummy->setObjectName(QStringLiteral("E_Dummy"));
  E_Dummy->setFixedSize(1, 1);
  E_Dummy->move(-10, -10);  // takes the focus, never seen
  buttons->addStretch(1);
  B_Ok = new QPushButton(QStringLiteral("&Ok"));
  B_Ok->setObjectName(QStringLiteral("B_Ok"));
  B_Cancel = new QPushButton(QStringLiteral("&Cancel"));
  B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
  for (QPushButton* b : {B_Ok, B_Cancel}) {
    // With autoDefault off, a button does not become the default merely by taking the focus.
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    buttons->addWidget(b);
  }
  column->addLayout(buttons);
  resize(720, 660);
}

QWidget* TF_Setup::BuildProjectFilesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_ProjectFile"));
  auto* column = new QVBoxLayout(page);

  auto* images = new QGroupBox(QStringLiteral("Images"));
  auto* imageColumn = new QVBoxLayout(images);
  CB_SaveImages = new QCheckBox(QStringLiteral("Save images to project file"));
  CB_SaveImages->setObjectName(QStringLiteral("CB_SaveImages"));
  imageColumn->addWidget(CB_SaveImages);

  L_JPEGQual = new QLabel;
  L_JPEGQual->setObjectName(QStringLiteral("L_JPEGQual"));
  imageColumn->addWidget(L_JPEGQual);
  TB_Quality = new QSlider(Qt::Horizontal);
  TB_Quality->setObjectName(QStringLiteral("TB_Quality"));
  // JPEG quality from 10 to 100 in steps of 10, shown with the Poor/Avg./Best marks below.
  TB_Quality->setRange(10, 100);
  TB_Quality->setTickPosition(QSlider::TicksBelow);
  TB_Quality->setTickInterval(10);
  TB_Quality->setPageStep(10);
  imageColumn->addWidget(TB_Quality);
  auto* marks = new QHBoxLayout;
  marks->addWidget(new QLabel(QStringLiteral("Poor")));
  marks->addStretch(1);
  marks->addWidget(new QLabel(QStringLiteral("Avg.")));
  marks->addStretch(1);
  marks->addWidget(new QLabel(QStringLiteral("Best")));
  imageColumn->addLayout(marks);
  imageColumn->addWidget(Note(QStringLiteral(
      "Every measurement keeps its image in memory while the project is open, and the project "
      "file holds all of them. A higher JPEG quality gives sharper pictures but needs more "
      "memory and larger project files; a quality of 70 to 90 suits most samples.")));
  column->addWidget(images);
  column->addStretch(1);
  return page;
}

QWidget* TF_Setup::BuildVideoPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Video"));
  auto* column = new QVBoxLayout(page);

  auto* camera = new QGroupBox(QStringLiteral("Camera"));
  auto* cameraGrid = new QGridLayout(camera);
  CB_Devices = new QComboBox;
  CB_Devices->setObjectName(QStringLiteral("CB_Devices"));
  CB_Devices->setMinimumWidth(260);
  BB_VideoScan = new QPushButton(QStringLiteral("Rescan"));
  BB_VideoScan->setObjectName(QStringLiteral("BB_VideoScan"));
  BB_VideoScan->setAutoDefault(false);
  CB_VideoFormats = new QComboBox;
  CB_VideoFormats->setObjectName(QStringLiteral("CB_VideoFormats"));
  CB_FrameRate = new QComboBox;
  CB_FrameRate->setObjectName(QStringLiteral("CB_FrameRate"));
  CB_FrameRate->setMinimumWidth(80);
  CB_StartVideo = new QCheckBox(QStringLiteral("Start Video on program start"));
  CB_StartVideo->setObjectName(QStringLiteral("CB_StartVideo"));
  cameraGrid->addWidget(new QLabel(QStringLiteral("Device")), 0, 0);
  cameraGrid->addWidget(CB_Devices, 0, 1);
  cameraGrid->addWidget(BB_VideoScan, 0, 2);
  cameraGrid->addWidget(new QLabel(QStringLiteral("Format")), 1, 0);
  cameraGrid->addWidget(CB_VideoFormats, 1, 1);
  auto* rate = new QHBoxLayout;
  rate->addWidget(CB_FrameRate);
  rate->addWidget(new QLabel(QStringLiteral("FPS")));
  rate->addStretch(1);
  cameraGrid->addLayout(rate, 1, 2);
  cameraGrid->addWidget(CB_StartVideo, 2, 1, 1, 2);
  cameraGrid->setColumnStretch(1, 1);
  column->addWidget(camera);

  auto* image = new QGroupBox(QStringLiteral("Image properties (tick for automatic)"));
  auto* imageGrid = new QGridLayout(image);
  int row = 0;
  // One row per entry in kSetupPropertyRows. The arrays are indexed by the property's value cast
  // to size_t, the same index the slider handler uses for its label.
  for (const SetupPropertyRow& r : kSetupPropertyRows) {
    const auto i = static_cast<std::size_t>(r.property);
    CB_Auto[i] = new QCheckBox(QString::fromLatin1(r.caption));
    CB_Auto[i]->setObjectName(Name("CB_", r.name, "Auto"));
    SE_Property[i] = new QSlider(Qt::Horizontal);
    SE_Property[i]->setObjectName(Name("SE_", r.name));
    // The ranges before a camera tells its own.
    const bool wide = r.property == CameraProperty::Gamma || r.property == CameraProperty::Hue;
    // Gamma and Hue start at 30..100 and the others at 0..10. SetControllers replaces these with
    // the camera's ranges, and until then ShowSettings' values are clamped to them.
    SE_Property[i]->setRange(wide ? 30 : 0, wide ? 100 : 10);
    L_PropertyValue[i] = new QLabel;
    L_PropertyValue[i]->setMinimumWidth(40);
    L_PropertyValue[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imageGrid->addWidget(CB_Auto[i], row, 0);
    imageGrid->addWidget(SE_Property[i], row, 1);
    imageGrid->addWidget(L_PropertyValue[i], row, 2);
    ++row;
  }
  CB_HFlip = new QCheckBox(QStringLiteral("Horizontal flip"));
  CB_HFlip->setObjectName(QStringLiteral("CB_HFlip"));
  CB_VFlip = new QCheckBox(QStringLiteral("Vertical Flip"));
  CB_VFlip->setObjectName(QStringLiteral("CB_VFlip"));
  auto* flips = new QHBoxLayout;
  flips->addWidget(CB_HFlip);
  flips->addWidget(CB_VFlip);
  flips->addStretch(1);
  imageGrid->addLayout(flips, row++, 0, 1, 3);
  // ApplyStoredProperties writes its summary here each time a camera is opened.
  L_CameraState = Note(QString());
  L_CameraState->setObjectName(QStringLiteral("L_CameraState"));
  imageGrid->addWidget(L_CameraState, row, 0, 1, 3);
  imageGrid->setColumnStretch(1, 1);
  column->addWidget(image);

  auto* overlay = new QGroupBox(QStringLiteral("Overlay"));
  auto* overlayRow = new QHBoxLayout(overlay);
  CB_GrabCrossHair = new QCheckBox(QStringLiteral("Crosshair"));
  CB_GrabCrossHair->setObjectName(QStringLiteral("CB_GrabCrossHair"));
  CB_ShowDataString = new QCheckBox(QStringLiteral("Show data "));
  CB_ShowDataString->setObjectName(QStringLiteral("CB_ShowDataString"));
  CPB = new QPushButton(QStringLiteral("Color"));
  CPB->setObjectName(QStringLiteral("CPB"));
  CPB->setAutoDefault(false);
  B_Font = new QPushButton(QStringLiteral("Font"));
  B_Font->setObjectName(QStringLiteral("B_Font"));
  B_Font->setAutoDefault(false);
  overlayRow->addWidget(CB_GrabCrossHair);
  overlayRow->addWidget(CB_ShowDataString);
  overlayRow->addStretch(1);
  overlayRow->addWidget(CPB);
  overlayRow->addWidget(B_Font);
  column->addWidget(overlay);
  column->addStretch(1);
  return page;
}

QWidget* TF_Setup::BuildQuadrelPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Quadrel"));
  auto* column = new QVBoxLayout(page);

  auto* gradline = new QGroupBox(QStringLiteral("Gradline"));
  auto* gradGrid = new QGridLayout(gradline);
  // Spindle hub 1..100 mm and encoder resolution 1..10000 cpr, both whole numbers.
  FE_SpindleHub = WholeNumberEdit("FE_SpindleHub", 1, 100);
  FE_EncRes = WholeNumberEdit("FE_EncRes", 1, 10000);
  CB_QuadMode = new QComboBox;
  CB_QuadMode->setObjectName(QStringLiteral("CB_QuadMode"));
  // Rows 0..2 stand for counting modes 1..3. BB_ResetQuadrelClick adds one to the row, and
  // FillEncoderPage subtracts one.
  CB_QuadMode->addItems({QStringLiteral("x 1"), QStringLiteral("x 2"), QStringLiteral("x 4")});
  gradGrid->addWidget(new QLabel(QStringLiteral("Spindle hub")), 0, 0);
  gradGrid->addWidget(WithUnit(FE_SpindleHub, QStringLiteral("mm")), 0, 1);
  gradGrid->addWidget(new QLabel(QStringLiteral("Encoder resolution")), 1, 0);
  gradGrid->addWidget(WithUnit(FE_EncRes, QStringLiteral("cpr")), 1, 1);
  gradGrid->addWidget(new QLabel(QStringLiteral("Counting mode")), 2, 0);
  gradGrid->addWidget(WithUnit(CB_QuadMode, QString()), 2, 1);
  gradGrid->addWidget(Note(QStringLiteral(
                          "Recommended for Gradline tables with magnetic encoder (models "
                          "KQ-x-M): spindle hub 1 mm, encoder resolution 100 cpr, counting "
                          "mode x 4.")),
                      3, 0, 1, 2);
  gradGrid->setColumnStretch(1, 1);
  column->addWidget(gradline);

  auto* box = new QGroupBox(QStringLiteral("Quadrel interface"));
  auto* boxGrid = new QGridLayout(box);
  // Wait state and thread idle are in milliseconds, 0..200.
  SE_Waitstate = SpinEdit("SE_Waitstate", 0, 200);
  SE_ThreadIdle = SpinEdit("SE_ThreadIdle", 0, 200);
  CB_Integers = new QCheckBox(QStringLiteral("Round values to integers"));
  CB_Integers->setObjectName(QStringLiteral("CB_Integers"));
  boxGrid->addWidget(new QLabel(QStringLiteral("Wait state")), 0, 0);
  boxGrid->addWidget(WithUnit(SE_Waitstate, QStringLiteral("[ms]")), 0, 1);
  boxGrid->addWidget(new QLabel(QStringLiteral("Thread idle")), 1, 0);
  boxGrid->addWidget(WithUnit(SE_ThreadIdle, QStringLiteral("[ms]")), 1, 1);
  boxGrid->addWidget(CB_Integers, 2, 0, 1, 2);

  auto* priority = new QGroupBox(QStringLiteral("Thread priority"));
  auto* priorityColumn = new QVBoxLayout(priority);
  RB_ThreadHigh = new QRadioButton(QStringLiteral("High"));
  RB_ThreadHigh->setObjectName(QStringLiteral("RB_ThreadHigh"));
  RB_ThreadNormal = new QRadioButton(QStringLiteral("Normal"));
  RB_ThreadNormal->setObjectName(QStringLiteral("RB_ThreadNormal"));
  RB_ThreadLow = new QRadioButton(QStringLiteral("Low"));
  RB_ThreadLow->setObjectName(QStringLiteral("RB_ThreadLow"));
  // The three buttons share the group box as parent, so Qt's auto-exclusivity lets only one be
  // checked. CheckedPriority falls back to Normal when none is.
  for (QRadioButton* b : {RB_ThreadHigh, RB_ThreadNormal, RB_ThreadLow}) priorityColumn->addWidget(b);
  // The priority box spans the first three rows of the third column, beside the timing edits.
  boxGrid->addWidget(priority, 0, 2, 3, 1);
  BB_ResetQuadrel = new QPushButton(QStringLiteral("Reset Quadrel"));
  BB_ResetQuadrel->setObjectName(QStringLiteral("BB_ResetQuadrel"));
  BB_ResetQuadrel->setAutoDefault(false);
  auto* reset = new QHBoxLayout;
  reset->addStretch(1);
  reset->addWidget(BB_ResetQuadrel);
  boxGrid->addLayout(reset, 3, 0, 1, 3);
  boxGrid->setColumnStretch(1, 1);
  column->addWidget(box);
  column->addStretch(1);
  return page;
}

QWidget* TF_Setup::BuildMotorPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Motor"));
  auto* column = new QVBoxLayout(page);

  auto* keys = new QGroupBox(QStringLiteral("Key assignment"));
  auto* keyColumn = new QVBoxLayout(keys);
  LV_Keys = new QTreeWidget;
  LV_Keys->setObjectName(QStringLiteral("LV_Keys"));
  LV_Keys->setHeaderLabels({QStringLiteral("Axis"), QStringLiteral("Key")});
  LV_Keys->setRootIsDecorated(false);
  LV_Keys->setAllColumnsShowFocus(true);
  // Single selection, because KeyHookKey writes the captured code into the one current, selected
  // row.
  LV_Keys->setSelectionMode(QAbstractItemView::SingleSelection);
  LV_Keys->header()->setSectionResizeMode(QHeaderView::Stretch);
  LV_Keys->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 2px; }"));
  LV_Keys->setMinimumHeight(190);
  keyColumn->addWidget(LV_Keys);
  keyColumn->addWidget(Note(QStringLiteral(
      "To assign a key, click a line and press the wanted key on the keyboard. The key's scan "
      "code is shown; it takes effect with Ok.")));
  column->addWidget(keys);

  auto* thresholds = new QGroupBox(QStringLiteral("Thresholds"));
  auto* thresholdRow = new QHBoxLayout(thresholds);
  // The maximum speed is limited to 1..254.
  SE_Max = SpinEdit("SE_Max", 1, 254);
  thresholdRow->addWidget(new QLabel(QStringLiteral("Max. Speed")));
  thresholdRow->addWidget(SE_Max);
  thresholdRow->addStretch(1);
  column->addWidget(thresholds);
  column->addStretch(1);
  return page;
}

void TF_Setup::ShowColor() {
  QPixmap swatch(16, 16);
  // Settings.Color holds the packed colour and is converted back for the swatch on the Color
  // button.
  swatch.fill(FromWindowsColor(ctx_.Settings.Color));
  CPB->setIcon(QIcon(swatch));
}

void TF_Setup::ConnectControls() {
  connect(TV_Pages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The row index doubles as the page index, so the tree's rows and PCE's pages must stay in the
    // same order.
    if (item) PCE->setCurrentIndex(TV_Pages->indexOfTopLevelItem(item));
  });
  connect(B_Ok, &QPushButton::clicked, this, [this] { B_OkClick(); });
  connect(B_Cancel, &QPushButton::clicked, this, [this] { B_CancelClick(); });

  // Project files, video and overlay act at once.
  connect(CB_SaveImages, &QCheckBox::toggled, this, [this](bool on) {
    // The fillingControls_ checks keep ShowSettings and SetControllers from writing the values
    // they load back into the settings.
    if (!fillingControls_) ctx_.Settings.SaveImages = on;
  });
  connect(TB_Quality, &QSlider::valueChanged, this, [this](int v) {
    if (!fillingControls_) TB_QualityChange(v);
  });
  // activated fires only on the operator's choice, not on setCurrentIndex. This is why GetDevices,
  // GetVideoFormats and the change handlers can set rows without re-entering these handlers.
  connect(CB_Devices, &QComboBox::activated, this, [this] { CB_DevicesChange(); });
  connect(CB_VideoFormats, &QComboBox::activated, this, [this] { CB_VideoFormatsChange(); });
  connect(CB_FrameRate, &QComboBox::activated, this, [this] { CB_FrameRateChange(); });
  connect(BB_VideoScan, &QPushButton::clicked, this, [this] { BB_VideoScanClick(); });
  connect(CB_StartVideo, &QCheckBox::toggled, this, [this](bool on) {
    if (!fillingControls_) ctx_.Settings.StartVideo = on;
  });
  for (const SetupPropertyRow& r : kSetupPropertyRows) {
    const CameraProperty p = r.property;
    connect(Slider(p), &QSlider::valueChanged, this, [this, p](int v) {
      // The value label follows every change, including loads. Only the operator's moves are
      // stored and sent to the camera.
      L_PropertyValue[static_cast<std::size_t>(p)]->setNum(v);
      if (fillingControls_) return;
      StoreSliderPosition(p);
      ControllerChange(p);
    });
    // clicked is not emitted by setChecked, so loading the boxes in SetControllers or ShowSettings
    // does not run CB_BrightnessAutoClick.
    connect(AutoBox(p), &QCheckBox::clicked, this, [this] { CB_BrightnessAutoClick(); });
  }
  // The flip boxes share the auto handler, which applies both flips along with the automatic
  // modes.
  for (QCheckBox* flip : {CB_HFlip, CB_VFlip})
    connect(flip, &QCheckBox::clicked, this, [this] { CB_BrightnessAutoClick(); });
  for (QCheckBox* box : {CB_GrabCrossHair, CB_ShowDataString})
    connect(box, &QCheckBox::clicked, this, [this] { OverlayBoxClick(); });
  connect(CPB, &QPushButton::clicked, this, [this] {
    // An empty result is a cancelled dialog. A chosen colour is packed as red | green << 8 | blue
    // << 16 before CPBChange stores it.
    if (const auto color = ctx_.Prompts.AskColor(FromWindowsColor(ctx_.Settings.Color)))
      CPBChange(color->red() | (color->green() << 8) | (color->blue() << 16));
  });
  connect(B_Font, &QPushButton::clicked, this, [this] { B_FontClick(); });

  // Encoder and keys: taken by Ok.
  connect(BB_ResetQuadrel, &QPushButton::clicked, this, [this] { BB_ResetQuadrelClick(); });
  connect(LV_Keys, &QTreeWidget::itemClicked, this, [this] { LV_KeysClick(); });
}

void TF_Setup::ShowSettings() {
  const TSettings& s = ctx_.Settings;
  // Set while loading, so the toggled and valueChanged handlers write nothing back into the
  // settings.
  fillingControls_ = true;
  CB_SaveImages->setChecked(s.SaveImages);
  TB_Quality->setValue(s.JPEGQuality);
  // Set here because the quality handler is skipped while the flag is set.
  L_JPEGQual->setText(QStringLiteral("JPEG quality:") + QString::number(TB_Quality->value()));
  CB_StartVideo->setChecked(s.StartVideo);
  for (const SetupPropertyRow& r : kSetupPropertyRows) {
    if (r.autoState) AutoBox(r.property)->setChecked(s.*r.autoState);
    Slider(r.property)->setValue(s.*r.value);  // limited to the slider's range for now
  }
  CB_GrabCrossHair->setChecked(s.GrabCrosshairs);
  CB_ShowDataString->setChecked(s.ShowDataString);
  ShowColor();
  fillingControls_ = false;
}
