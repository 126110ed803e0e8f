/*
 * Builds the main window: actions and menus, the status panel in a fixed top dock, the camera
 * display as the central widget and a project dock on the left. Two timers drive it. T_GetValues
 * (300 ms) refreshes the camera light, phase, caption and enabling, and emits StatusTick. T_Velmor
 * (100 ms) runs the motor link's motion step while a controller is present. Each timer stops
 * before its work and restarts afterwards, so steps never overlap. An application-wide event
 * filter handles Ctrl, F9, live-view events and double clicks on the value display. The first
 * showing runs FormShow; a confirmed close runs FormClose once.
 */
#include "app/ui/main/tf_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/project_state.h"
#include "app/settings/settings.h"
#include "app/ui/common/guarded.h"
#include "app/ui/common/user_prompts.h"
#include "app/ui/main/app_context.h"
#include "app/ui/main/instrument_art.h"
#include "app/ui/main/lcd_display.h"
#include "app/ui/main/motor_link.h"
#include "app/ui/main/motor_state.h"
#include "app/ui/main/status_panel.h"
#include "app/ui/main/tf_keypad.h"
#include "app/ui/main/zoom_panel.h"
#include "app/ui/setup/tf_setup.h"
#include "app/devices/key_hook_client.h"
#include "app/video/camline_control.h"
#include "app/video/display/camline_display.h"

namespace {

constexpr int kLcdHeight = 40;  // legible from the measuring table
constexpr int kMotorLcdHeight = 26;
constexpr int kPanelButtonSize = 30;

TLcdDisplay* MakeLcd(int digits, const QString& hint, QSize size) {
  auto* lcd = new TLcdDisplay(digits, hint);
  lcd->setFixedSize(size);
  return lcd;
}

// The lit segments follow the palette's WindowText role; this is how the motor displays turn black
// or silver.
void SetLcdColour(QLCDNumber* lcd, const QColor& colour) {
  QPalette pal = lcd->palette();
  pal.setColor(QPalette::WindowText, colour);
  lcd->setPalette(pal);
}

QLabel* SmallCaption(const QString& text) {
  auto* label = new QLabel(text);
  QFont f = label->font();
  // 85% of the inherited size; for example, 9 pt becomes 7.65 pt.
  f.setPointSizeF(f.pointSizeF() * 0.85);
  label->setFont(f);
  return label;
}

// A caption over a display, as the panel shows "Ring#" over the ring counter.
QWidget* Captioned(const QString& caption, QWidget* display) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  column->addWidget(SmallCaption(caption));
  column->addWidget(display);
  return box;
}

QLabel* Light(const QColor& colour, bool lit, const QString& hint) {
  auto* label = new QLabel;
  // A 16-pixel lamp, lit or dark, centred in an 18-pixel label so that paired lights line up.
  label->setPixmap(LightPixmap(colour, lit, 16));
  label->setToolTip(hint);
  label->setFixedSize(18, 18);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Two pictures at the same place, as the panel's on/off image pairs; the caption under them
// names the device.
QWidget* Overlaid(QLabel* on, QLabel* off, const QString& caption) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  auto* place = new QWidget;
  place->setFixedSize(18, 18);
  auto* stack = new QStackedLayout(place);
  // StackAll shows both labels at once, so the one that is seen is chosen by hiding the other one.
  stack->setStackingMode(QStackedLayout::StackAll);
  stack->addWidget(on);
  stack->addWidget(off);
  column->addWidget(place, 0, Qt::AlignHCenter);
  column->addWidget(SmallCaption(caption), 0, Qt::AlignHCenter);
  return holder;
}

QFrame* Divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  // Tied to the LCD height (40 + 8 = 48 pixels), so the line reaches past the displays.
  line->setFixedHeight(kLcdHeight + 8);
  return line;
}

QToolButton* PanelButton(const QPixmap& face, const QString& hint, bool checkable) {
  auto* b = new QToolButton;
  b->setIcon(QIcon(face));
  b->setIconSize(face.size());
  b->setToolTip(hint);
  b->setCheckable(checkable);
  // Flat until the mouse moves over it, as the panel's speed buttons are.
  b->setAutoRaise(true);
  b->setFixedSize(kPanelButtonSize, kPanelButtonSize);
  // Speed buttons never take the keyboard focus: a key meant for the measuring (space, Enter)
  // must not flip the direction or the keyboard control.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QLabel* PhaseLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(38, 26);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

TF_Main::TF_Main(AppContext& context, std::unique_ptr<CameraBackend> camera,
                 std::unique_ptr<TKeyHookClient> keyHook, QWidget* parent)
    : QMainWindow(parent),
      ctx_(context),
      IC_(std::make_unique<TCamlineControl>(std::move(camera))),
      keyHook_(std::move(keyHook)),
      HL_(context.SettingsStore) {
  setObjectName(QStringLiteral("F_Main"));
  setWindowTitle(QStringLiteral("XYLOMET"));
  resize(650, 490);
  // The actions must exist before CreateMenus and CreateVideoArea, which add them to menus.
  CreateActions();
  CreateMenus();
  CreateStatusPanel();
  CreateVideoArea();
  CreateLiveView();
  CreateMotorControls();
  CreateDock();

  // The status tick; T_GetValuesTimer stops and restarts it around each run.
  T_GetValues.setInterval(300);
  connect(&T_GetValues, &QTimer::timeout, this, [this] { T_GetValuesTimer(); });
  T_Velmor.setInterval(100);
  connect(&T_Velmor, &QTimer::timeout, this, [this] {
    // Stopping first keeps a slow motion step or an error prompt from letting ticks pile up. The
    // start after RunGuarded restarts the timer even when the step failed.
    T_Velmor.stop();
    RunGuarded(ctx_.Prompts, [this] {
      if (MotorPresent()) motorLink_->MotionTimer(ctx_.Motors);
    });
    T_Velmor.start();
  });

  // Installed on the application, so events for every object pass through eventFilter first.
  qApp->installEventFilter(this);
  UpdateControls();
  AMUpdate();
}

TF_Main::~TF_Main() {
  AttachMeasuring({});  // no delivery reaches a window that is going
  // Removed so that no event reaches eventFilter while the window's members are destroyed.
  qApp->removeEventFilter(this);
}

void TF_Main::AttachWindows(const Windows& windows) {
  // Held by pointer; the members that are null are skipped below.
  windows_ = windows;
  if (windows_.Setup) {
    windows_.Setup->DrawOverlay = [this] { DrawOverlay(0, 0, false); };
    // A key pressed while the Setup window is shown assigns itself to its selected key row.
    SetupKeyCapture = [this](std::uint8_t scanCode) {
      // The scan code is moved into bits 16 and up; for example, 0x1E becomes 0x001E0000.
      windows_.Setup->KeyHookKey(std::uint32_t{scanCode} << 16);
    };
  }
  if (windows_.Quadrel) {
    // Gives the dock its content; UpdateDock and the splash's finished action do nothing with the
    // dock until it has a widget.
    P_Dock->setWidget(windows_.Quadrel);
    P_Dock->setWindowTitle(windows_.Quadrel->windowTitle());
  }
  if (windows_.Keypad) {
    windows_.Keypad->Connect(ctx_.Motors, [this] { SetController(); });
    connect(A_Keypad, &QAction::toggled, this, [this](bool on) {
      // Ticking shows the keypad; the keypad's own close button hides it.
      if (on && !windows_.Keypad->isVisible()) A_KeypadExecute();
    });
  }
}

QAction* TF_Main::MakeAction(QAction*& slot, const char* name, const QString& caption,
                             void (TF_Main::*handler)()) {
  // Created straight into the given member pointer, with the main window as parent and owner.
  slot = new QAction(caption, this);
  slot->setObjectName(QString::fromLatin1(name));
  if (handler == nullptr) return slot;  // handled by the window that shows the action
  // Each command runs guarded, and AMUpdate runs under its own guard, so the enabling is refreshed
  // even when the command failed.
  connect(slot, &QAction::triggered, this, [this, handler] {
    RunGuarded(ctx_.Prompts, [this, handler] { (this->*handler)(); });
    RunGuarded(ctx_.Prompts, [this] { AMUpdate(); });
  });
  return slot;
}

void TF_Main::CreateActions() {
  MakeAction(A_NewProject, "A_NewProject", QStringLiteral("&New Project"), &TF_Main::A_NewProjectExecute);
  MakeAction(A_LoadProject, "A_LoadProject", QStringLiteral("&Load Project"), &TF_Main::A_LoadProjectExecute);
  MakeAction(A_SaveProject, "A_SaveProject", QStringLiteral("&Save Project"), &TF_Main::A_SaveProjectExecute);
  MakeAction(A_CloseProject, "A_CloseProject", QStringLiteral("&Close project"), &TF_Main::A_CloseProjectExecute);
  MakeAction(A_Export, "A_Export", QStringLiteral("&Export project data"), &TF_Main::A_ExportExecute);
  MakeAction(A_Quit, "A_Quit", QStringLiteral("&Quit"), &TF_Main::A_QuitExecute);
  MakeAction(A_ResetValue, "A_ResetValue", QStringLiteral("Reset value to zero"), &TF_Main::A_ResetValueExecute);
  MakeAction(A_GrabImage, "A_GrabImage", QStringLiteral("&Grab Image"), &TF_Main::A_GrabImageExecute);
  MakeAction(A_StartVideo, "A_StartVideo", QStringLiteral("&Start Video"), &TF_Main::A_StartVideoExecute);
  MakeAction(A_StopVideo, "A_StopVideo", QStringLiteral("S&top Video"), &TF_Main::A_StopVideoExecute);
  MakeAction(A_Setup, "A_Setup", QStringLiteral("&Setup"), &TF_Main::A_SetupExecute);
  MakeAction(A_Keypad, "A_Keypad", QStringLiteral("&Keypad"), &TF_Main::A_KeypadExecute);
  MakeAction(A_FullScreen, "A_FullScreen", QStringLiteral("&FullScreen"), &TF_Main::A_FullScreenExecute);
  MakeAction(A_DisplayImage, "A_DisplayImage", QStringLiteral("&Image browser"), &TF_Main::A_DisplayImageExecute);
  MakeAction(A_Manual, "A_Manual", QStringLiteral("&Read Manual"), &TF_Main::A_ManualExecute);
  MakeAction(A_About, "A_About", QStringLiteral("&About"), &TF_Main::A_AboutExecute);
  // The project window puts these two into its own menu.
  MakeAction(A_NewSeries, "A_NewSeries", QStringLiteral("New series"), nullptr);
  MakeAction(A_NewELSeries, "A_NewELSeries", QStringLiteral("New Early/Latewood series"), nullptr);

  A_ResetValue->setShortcut(Qt::Key_F1);
  // ApplicationShortcut lets F1 work while another of the program's windows is active.
  A_ResetValue->setShortcutContext(Qt::ApplicationShortcut);
  addAction(A_ResetValue);  // no menu shows it; the shortcut works all the same
  A_GrabImage->setShortcut(Qt::Key_F5);
  // Checkable so that its tick can mirror the keypad's visibility, which AMUpdate keeps in step.
  A_Keypad->setCheckable(true);
}

void TF_Main::CreateMenus() {
  M_File = menuBar()->addMenu(QStringLiteral("&File"));
  M_File->setObjectName(QStringLiteral("M_File"));
  M_File->addAction(A_NewProject);
  M_File->addAction(A_LoadProject);
  M_File->addAction(A_SaveProject);
  M_File->addAction(A_CloseProject);
  M_File->addAction(A_Export);
  M_File->addSeparator();
  M_File->addAction(A_Quit);

  M_Video = menuBar()->addMenu(QStringLiteral("&Video"));
  M_Video->addAction(A_GrabImage);
  M_Video->addSeparator();
  M_Video->addAction(A_StartVideo);
  M_Video->addAction(A_StopVideo);

  // Setup sits directly on the menu bar as a command rather than as a menu.
  menuBar()->addAction(A_Setup);

  M_Windows = menuBar()->addMenu(QStringLiteral("&Windows"));
  M_Windows->addAction(A_Keypad);
  M_Windows->addAction(A_FullScreen);
  M_Windows->addAction(A_DisplayImage);

  M_Help = menuBar()->addMenu(QStringLiteral("&Help"));
  M_Help->addAction(A_Manual);
  M_Help->addAction(A_About);

  // Enabling runs whenever a menu is about to show, besides the status timer and each command.
  for (QMenu* menu : {M_File, M_Video, M_Windows, M_Help}) {
    connect(menu, &QMenu::aboutToShow, this, [this] { AMUpdate(); });
  }
}

void TF_Main::CreateStatusPanel() {
  // The measuring part: displays, direction, early/latewood indicator and connection lights.
  auto* measuringPart = new QWidget;
  auto* row = new QHBoxLayout(measuringPart);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(6);

  LCD_Ring = MakeLcd(4, QStringLiteral("Actual ring number"), QSize(96, kLcdHeight));
  row->addWidget(Captioned(QStringLiteral("Ring#"), LCD_Ring), 0, Qt::AlignBottom);
  LCD_Value = MakeLcd(6, QStringLiteral("Double click to preset value"), QSize(140, kLcdHeight));
  row->addWidget(Captioned(QStringLiteral("Value"), LCD_Value), 0, Qt::AlignBottom);
  row->addWidget(Divider());

  const QString directionHint = QStringLiteral("Change direction of measuring");
  SB_Left = PanelButton(ArrowPixmap(true, 16), directionHint, true);
  SB_Right = PanelButton(ArrowPixmap(false, 16), directionHint, true);
  SB_Left->setObjectName(QStringLiteral("SB_Left"));
  SB_Right->setObjectName(QStringLiteral("SB_Right"));
  // One group in which both may be up: pressing one releases the other.
  connect(SB_Left, &QToolButton::toggled, this, [this](bool down) { if (down) SB_Right->setChecked(false); });
  connect(SB_Right, &QToolButton::toggled, this, [this](bool down) { if (down) SB_Left->setChecked(false); });
  for (QToolButton* direction : {SB_Left, SB_Right}) {
    // Both direction buttons run SB_LeftClick. The clicked signal comes after toggled, so by then
    // the other button has already been released.
    connect(direction, &QToolButton::clicked, this, Guarded(ctx_.Prompts, [this] { SB_LeftClick(); }));
  }
  row->addWidget(SB_Left);
  row->addWidget(SB_Right);

  L_EW = PhaseLabel(QStringLiteral(" EW "));
  L_LW = PhaseLabel(QStringLiteral(" LW "));
  row->addWidget(L_EW);
  row->addWidget(L_LW);
  row->addWidget(Divider());

  I_On = Light(QColor(40, 200, 40), true, QStringLiteral("USBQuadrel connected"));
  I_Off = Light(QColor(40, 200, 40), false, QString());
  row->addWidget(Overlaid(I_On, I_Off, QStringLiteral("Encoder")));
  I_COn = Light(QColor(40, 120, 230), true, QStringLiteral("Digital video camera connected"));
  I_COff = Light(QColor(40, 120, 230), false, QString());
  row->addWidget(Overlaid(I_COn, I_COff, QStringLiteral("Camera")));
  I_MotorOn = Light(QColor(240, 170, 20), true, QStringLiteral("Velmor connected"));
  // A dark light under I_MotorOn, so that a missing controller shows as a light that is off.
  row->addWidget(Overlaid(I_MotorOn, Light(QColor(240, 170, 20), false, QString()),
                          QStringLiteral("Motors")));
  // At start the encoder and the camera show as off: only the dark light of each pair is visible.
  I_Off->hide();
  I_On->hide();
  I_Off->show();
  I_COn->hide();

  // The motor part: the three channels and the motor buttons.
  auto* motorPart = new QWidget;
  row = new QHBoxLayout(motorPart);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(6);
  // References to the member pointers, so the loop creates each channel's widgets directly into
  // GB_*, E* and LCD_C*.
  const struct {
    QGroupBox*& box;
    QToolButton*& power;
    QLCDNumber*& speed;
    const char* title;
    const char* boxName;
    int channel;
  } channels[] = {{GB_XAxis, E0, LCD_C0, "Motor 1 ", "GB_XAxis", 0},
                  {GB_YAxis, E1, LCD_C1, "Motor 2 ", "GB_YAxis", 1},
                  {GB_ZAxis, E2, LCD_C2, "Motor 3 ", "GB_ZAxis", 2}};
  for (const auto& c : channels) {
    c.box = new QGroupBox(QString::fromLatin1(c.title));
    c.box->setObjectName(QString::fromLatin1(c.boxName));
    auto* inner = new QHBoxLayout(c.box);
    inner->setContentsMargins(4, 0, 4, 2);
    inner->setSpacing(3);
    c.power = new QToolButton;
    // Named E0, E1 and E2 after the channel, while the tooltip counts channels from 1.
    c.power->setObjectName(QStringLiteral("E%1").arg(c.channel));
    c.power->setCheckable(true);
    c.power->setText(QStringLiteral("Off"));
    c.power->setToolTip(QStringLiteral("Motor power channel %1 on/off").arg(c.channel + 1));
    c.power->setFixedSize(36, kMotorLcdHeight);
    c.power->setFocusPolicy(Qt::NoFocus);
    c.speed = MakeLcd(3, QStringLiteral("Click to change speed"), QSize(50, kMotorLcdHeight));
    inner->addWidget(c.power);
    inner->addWidget(c.speed);
    row->addWidget(c.box, 0, Qt::AlignVCenter);
  }
  row->addWidget(Divider());

  SB_AllMotors = PanelButton(PowerPixmap(20), QStringLiteral("Switch motor power on/off"), false);
  SB_Panic = PanelButton(PanicPixmap(20), QStringLiteral("Panic/Reset"), false);
  SB_Active = PanelButton(KeyboardPixmap(22), QStringLiteral(" Activate/Deactivate keyboard control"), true);
  SB_Panic->setObjectName(QStringLiteral("SB_Panic"));
  SB_Active->setObjectName(QStringLiteral("SB_Active"));
  SB_Active->setChecked(true);  // keyboard control is on at start
  row->addWidget(SB_AllMotors);
  row->addWidget(SB_Panic);
  row->addWidget(SB_Active);
  connect(SB_Panic, &QToolButton::clicked, this, Guarded(ctx_.Prompts, [this] { SB_PanicClick(); }));

  P_Top = new TStatusPanel(measuringPart, motorPart);
  P_Top->setObjectName(QStringLiteral("P_Top"));
  P_Top->setAutoFillBackground(true);
  QPalette pal = P_Top->palette();
  pal.setColor(QPalette::Window, kPanelColour);
  P_Top->setPalette(pal);

  E_Focus = new QLineEdit(P_Top);
  E_Focus->setFixedSize(1, 1);
  E_Focus->move(-10, -10);  // present for the focus, never seen

  // The panel spans the window's whole width above the project dock, as a top-aligned panel.
  auto* holder = new QDockWidget(this);
  holder->setObjectName(QStringLiteral("P_TopDock"));
  // A fixed panel: it cannot be moved, floated or closed, it can only sit in the top area, and an
  // empty title-bar widget hides its title.
  holder->setFeatures(QDockWidget::NoDockWidgetFeatures);
  holder->setAllowedAreas(Qt::TopDockWidgetArea);
  holder->setTitleBarWidget(new QWidget(holder));
  holder->setWidget(P_Top);
  // Both top corners belong to the top area, so the panel stretches above the left project dock as
  // well.
  setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
  setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
  addDockWidget(Qt::TopDockWidgetArea, holder);
}

void TF_Main::CreateVideoArea() {
  // The camera control's own display: frames at the display zoom from the top left corner, so
  // mouse positions are the control's display coordinates.
  P_Video = new TCamlineDisplay(*IC_);
  P_Video->setObjectName(QStringLiteral("IC"));
  P_Video->setMinimumSize(160, 120);
  // The video's context menu: Zoom and the same Setup action as the menu bar.
  PM_Video = new QMenu(this);
  PM_SetZoom = PM_Video->addAction(QStringLiteral("&Zoom"));
  PM_SetZoom->setObjectName(QStringLiteral("PM_SetZoom"));
  PM_Video->addSeparator();
  PM_Video->addAction(A_Setup);
  setCentralWidget(P_Video);
}

void TF_Main::CreateDock() {
  P_Dock = new QDockWidget(QStringLiteral("Project"), this);
  P_Dock->setObjectName(QStringLiteral("P_Dock"));
  P_Dock->setAllowedAreas(Qt::LeftDockWidgetArea);
  P_Dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                      QDockWidget::DockWidgetClosable);
  addDockWidget(Qt::LeftDockWidgetArea, P_Dock);
  // Hidden until it has content; the splash's finished action shows it once a widget has been set.
  P_Dock->hide();
  connect(P_Dock, &QDockWidget::topLevelChanged, this, [this] { UpdateDock(); });
  connect(P_Dock, &QDockWidget::visibilityChanged, this, [this] { UpdateDock(); });
}

// False until a motor link is attached, and false while its controller is absent.
bool TF_Main::MotorPresent() const { return motorLink_ != nullptr && motorLink_->Present(); }

void TF_Main::UpdateDock() {
  // The dock follows its window's width; Qt removes an empty or floating dock from the layout.
  if (P_Dock->widget() == nullptr || P_Dock->isFloating() || !P_Dock->isVisible()) return;
  // Puts the content's current width back on the dock; content that is 0 wide asks for 2 pixels.
  const int width = std::max(P_Dock->widget()->width(), 2);
  resizeDocks({P_Dock}, {width}, Qt::Horizontal);
}

void TF_Main::AMUpdate() {
  const TProject* current = ctx_.Projects.CurrentProject;
  const bool free = !ProjectsLocked();  // no project command while a file is read or written
  UpdateVideoActions();
  // Project-bound commands need both a free state and a current project.
  for (QAction* a : {A_SaveProject, A_NewSeries, A_NewELSeries, A_CloseProject}) {
    a->setEnabled(free && current != nullptr);
  }
  A_NewProject->setEnabled(free);
  A_LoadProject->setEnabled(free);
  // File-menu entries marked with the "dynamic" category follow only the lock, not the current
  // project.
  for (QAction* a : M_File->actions()) {
    if (a->property("category").toString() == QLatin1String("dynamic")) a->setEnabled(free);
  }
  // Export needs a current project with a non-empty MOS, and it ignores the lock.
  A_Export->setEnabled(current != nullptr && !current->MOS.empty());
  ShowCaption();
  const bool keypadShown = windows_.Keypad != nullptr && windows_.Keypad->isVisible();
  // The signal blocker keeps the toggled handler from reopening the keypad while the tick is
  // brought in line.
  if (A_Keypad->isChecked() != keypadShown) {
    const QSignalBlocker quiet(A_Keypad);
    A_Keypad->setChecked(keypadShown);
  }
}

void TF_Main::ShowCaption() {
  // Until captionSet_ is set, the window keeps the title given in the constructor.
  if (!captionSet_) return;
  QString caption = QStringLiteral("XYLOMET CORVANE Data Aquisition Software v%1")
                        .arg(QLatin1String(kVersion));
  if (const TProject* current = ctx_.Projects.CurrentProject)
    caption += QStringLiteral(" - ") + QFileInfo(current->Filename).fileName();
  // The title is set only when it has changed, because this runs on every status tick.
  if (windowTitle() != caption) setWindowTitle(caption);
}

void TF_Main::SetChannelButton(int channel, bool present) {
  // Channel 0 maps to E0 and 1 to E1; any other channel maps to E2.
  QToolButton* button = channel == 0 ? E0 : channel == 1 ? E1 : E2;
  QPalette pal = button->palette();
  if (ctx_.Motors.MotorPower[channel]) {
    button->setText(QStringLiteral("On"));
    // A powered channel shows On in red. An unpowered one shows Off in black, or in silver when no
    // controller is present.
    pal.setColor(QPalette::ButtonText, QColor(255, 0, 0));
  } else {
    button->setText(QStringLiteral("Off"));
    pal.setColor(QPalette::ButtonText, present ? QColor(Qt::black) : kSilver);
    // When power is off only channel 0's button is unchecked here; the other buttons keep their
    // checked state.
    if (channel == 0) button->setChecked(false);
  }
  button->setPalette(pal);
}

void TF_Main::UpdateControls() {
  TMotorState& m = ctx_.Motors;
  LCD_C0->display(m.Speed0);
  LCD_C1->display(m.Speed1);
  LCD_C2->display(m.Speed2);
  const bool present = MotorPresent();
  // During a halt the keyboard, panic and power buttons are disabled. Otherwise only the panic
  // button follows the controller's presence.
  if (DoHalt) {
    for (QWidget* w : {static_cast<QWidget*>(SB_Active), static_cast<QWidget*>(SB_Panic),
                       static_cast<QWidget*>(E0), static_cast<QWidget*>(E1),
                       static_cast<QWidget*>(E2)}) {
      w->setEnabled(false);
    }
  } else {
    SB_Panic->setEnabled(present);
  }
  I_MotorOn->setVisible(present);
  for (QGroupBox* box : {GB_XAxis, GB_YAxis, GB_ZAxis}) box->setEnabled(present);
  SB_AllMotors->setEnabled(present);
  for (QLCDNumber* lcd : {LCD_C0, LCD_C1, LCD_C2}) {
    SetLcdColour(lcd, present ? QColor(Qt::black) : kSilver);
  }
  if (!present) {
    // Without a controller every channel is stopped and its button unchecked, so no motion stays
    // flagged.
    for (int ch = 0; ch < 3; ++ch) m.StopChannel(ch);
    for (QToolButton* b : {E0, E1, E2}) b->setChecked(false);
  }
  for (int ch = 0; ch < 3; ++ch) SetChannelButton(ch, present);
}

bool TF_Main::SystemKeyHookActive() const { return keyHook_ && keyHook_->SystemHookActive(); }

void TF_Main::T_GetValuesTimer() {
  T_GetValues.stop();
  RunGuarded(ctx_.Prompts, [this] {
    // ZoomTimer counts ticks. At 300 ms per tick the zoom panel hides on the 11th tick, about 3.3
    // seconds after the counter was last set to 0.
    if (++ZoomTimer > 10) {
      P_Zoom->hide();
      ZoomTimer = 0;
    }
    const bool live = IC_->LiveVideoRunning();
    // The camera's lamp pair is switched on each tick from whether live video is running.
    I_COff->setVisible(!live);
    I_COn->setVisible(live);
    ShowPhase();
    emit StatusTick();
    AMUpdate();
    // While a project file is read or written, its own progress steps run the events; pumping
    // here as well would let queued keys and clicks reach the commands in the middle of it.
    if (!ctx_.Projects.FileInProgress) QCoreApplication::processEvents();
  });
  T_GetValues.start();  // also after an error
}

bool TF_Main::ApplicationEvents1Message(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl+X arrives as a key press of X, so only the bare Ctrl press is swallowed.
  if (key->key() == Qt::Key_Control) return true;  // Ctrl reaches no control
  if (key->key() == Qt::Key_F9) {
    // F9 grabs even while the Grab Image action is disabled.
    RunGuarded(ctx_.Prompts, [this] { A_GrabImageExecute(); });
    return true;
  }
  return false;
}

bool TF_Main::eventFilter(QObject* watched, QEvent* event) {
  // Filter order: global keys first, then the live view, then the double click. A handled event
  // stops at the first handler that takes it.
  if (ApplicationEvents1Message(watched, event)) return true;
  if (LiveViewEvent(watched, event)) return true;
  // QLCDNumber has no double-click signal, so the double click is caught here.
  if (watched == LCD_Value && event->type() == QEvent::MouseButtonDblClick) {
    RunGuarded(ctx_.Prompts, [this] { LCD_ValueDblClick(); });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TF_Main::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FormShow runs only on the first showing; later showings, for example after minimising, pass
  // straight through.
  if (firstShowDone_) return;
  firstShowDone_ = true;
  FormShow();
}

void TF_Main::closeEvent(QCloseEvent* event) {
  // A close that follows a confirmed close is accepted at once, without asking again or running
  // FormClose a second time.
  if (closing_) {
    event->accept();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  closing_ = true;
  // The file hook is told that closing is confirmed before FormClose runs.
  if (fileHooks_.ClosingConfirmed) fileHooks_.ClosingConfirmed();
  FormClose();
  event->accept();
}
