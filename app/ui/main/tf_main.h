#pragma once
// The main window: status panel, menu bar, live video area and the dock for the project
// window. It runs the start-up sequence on its first showing, owns the project commands and
// the recent-projects menu, enables its actions, filters keys and runs the close sequence.
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/ui/main/recent_files.h"

struct AppContext;
class MotorControllerLink;
class QAction;
class QDockWidget;
class QFrame;
class QGroupBox;
class QLabel;
class QLCDNumber;
class QLineEdit;
class QMenu;
class QSlider;
class QScrollBar;
class QToolButton;
class QWheelEvent;
class TCamlineControl;
class TKeyHookClient;
class TMeasuringCycle;
class TProject;
class TF_Export;
class TF_Keypad;
class TF_Progress;
class TF_Setup;
class TF_Splash;
class TStatusPanel;
class THidDeviceController;
class TVelmorController;
class TXUSBQuadrel;
class TZoomPanel;
struct TStatusDisplay;

class TF_Main : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kVersion = "2.30";

  // `camera` is the camera control's source of video (V4L2 or the simulated camera);
  // `keyHook` loads the key-hook library at the first showing.
  TF_Main(AppContext& context, std::unique_ptr<class CameraBackend> camera,
          std::unique_ptr<TKeyHookClient> keyHook, QWidget* parent = nullptr);
  ~TF_Main() override;

  // The windows that main creates after this one.
  struct Windows {
    TF_Setup* Setup = nullptr;
    TF_Splash* Splash = nullptr;
    QWidget* Quadrel = nullptr;  // the project window, docked into P_Dock
    TF_Keypad* Keypad = nullptr;
    TF_Export* Export = nullptr;
    TF_Progress* Progress = nullptr;
  };
  void AttachWindows(const Windows& windows);
  const Windows& AttachedWindows() const { return windows_; }

  // What the main window asks of the project window and the project editor.
  struct ProjectWindowHooks {
    std::function<void()> FillVSTP;           // rebuild the series tree
    std::function<void()> FillVSTM;           // rebuild the measurement tree
    std::function<void()> RepaintSeriesTree;  // redraw (changed marks)
    // The project of the first selected node of the series tree (its own project for a
    // series node), null when nothing is selected.
    std::function<TProject*()> SelectedProject;
    // Shows the project editor for a new project; false when cancelled. `createSeries`
    // tells whether the editor's "Create Series" box is ticked.
    std::function<bool(TProject& project, bool& createSeries)> EditNewProject;
    std::function<void()> NewRingWidthSeries;  // the new-series command of the project window
    std::function<void()> ShowImageBrowser;
  };
  void SetProjectWindowHooks(ProjectWindowHooks hooks) { hooks_ = std::move(hooks); }

  // Told when a project's records meet its file, so the measuring journal can follow: read
  // from its file, created new, saved with success; and when the user ends the program.
  struct ProjectFileHooks {
    std::function<void(TProject&)> Opened;
    std::function<void(TProject&)> Created;
    std::function<void(TProject&)> Saved;
    std::function<void()> ClosingConfirmed;
  };
  void SetProjectFileHooks(ProjectFileHooks hooks) { fileHooks_ = std::move(hooks); }

  // The measuring side of the status panel: the encoder component (Quadrel), the measuring
  // cycle and the project window's trigger, which the trigger key calls like the trigger input.
  struct Measuring {
    TXUSBQuadrel* Quadrel = nullptr;
    TMeasuringCycle* Cycle = nullptr;
    std::function<void(bool valid)> Trigger;  // TF_Quadrel::Trigger
    std::function<bool()> EditingSeriesName;  // keys are ignored while a series name is typed
  };
  // Binds the encoder's deliveries to QuadrelInData; an empty Measuring detaches them.
  void AttachMeasuring(Measuring measuring);

  // Null: no motor controller connected.
  void SetMotorLink(MotorControllerLink* link) { motorLink_ = link; }
  bool MotorPresent() const;
  // The HID device controller and the motor controller component on it: device changes and
  // input reports reach HidCtlDeviceChange and HidCtlDeviceData; the devices present now are
  // looked at at once. The start-up also asks it about an encoder box that is there but
  // cannot be opened.
  void AttachMotorController(THidDeviceController& hid, TVelmorController& velmor);

  TCamlineControl& IC() { return *IC_; }
  TRecentFiles& HL() { return HL_; }
  AppContext& Context() { return ctx_; }

  // --- start-up and close; the window events call these
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  // The system ends the program (logout, shutdown): the close sequence's device and settings
  // steps without the question, so the table is left stopped and the settings kept.
  void SystemShutDown();
  bool StartUpFailed() const { return startUpFailed_; }
  bool SettingsLoaded() const { return settingsLoaded_; }

  // --- public operations of the window
  void UpdateControls();
  void UpdateDock();
  void AMUpdate();
  void SB_PanicClick();
  void SetController();
  // --- motor panel, knob and device handlers
  void E0Click(int channel);  // E0, E1, E2
  void SB_AllMotorsClick();
  // Shows `speed` on the channel's display and programs it.
  void SetSpeed(int channel, int speed);
  void HidCtlDeviceChange();
  void HidCtlDeviceData();
  void LCD_C0MouseDown(int channel);  // LCD_C0, LCD_C1, LCD_C2: opens the speed knob
  void K_XChange(int position);
  void K_XMouseLeave();
  // Moving over the live video hides the knob panel.
  void HideKnob();
  // Keeps the keypad's buttons in step with MotionState; runs whenever the event loop idles.
  void ApplicationEvents1Idle();
  // Key data from the key hook: scan code in bits 16-23, bit 31 for a release.
  void KeyHookCallBack(std::uint32_t keyData);
  // True when the key-hook library hooks the X server; false: the program's own key events.
  bool SystemKeyHookActive() const;
  // One poll of the encoder (its OnInData).
  void QuadrelInData(TXUSBQuadrel* Sender, std::int32_t value, bool triggered, bool valid);
  void LCD_ValueDblClick();
  void SB_LeftClick();
  void DynamicMenuExecute(QAction* entry);
  // Opens a project file into a new current project (command line, Load Project).
  bool OpenProjectFile(const QString& fileName, bool addToRecent);

  // --- live view (tf_main_video.cpp)
  // Redraws crosshair and data string: at display point (x, y) with `place`, else at the
  // stored crosshair position.
  void DrawOverlay(int x, int y, bool place);
  // Snaps the live frame into a file: a JPEG at the Setup quality, or the camera's bitmap.
  void GrabImageToFile(const QString& fileName, bool jpeg);
  // The live display's mouse events (display coordinates, the control's codes).
  void ICMouseDown(int button, int shift, int x, int y);
  void ICMouseMove(int button, int shift, int x, int y);
  void PM_SetZoomClick();
  void TBChange();
  // The mouse wheel over the main window; false when it is not the zoom's.
  bool FormMouseWheel(int delta);
  void CameraIconClick();
  // Set by the motor control: moving the mouse over the video hides the speed knob panel.
  std::function<void()> HideSpeedKnob;

  // --- action handlers
  void A_NewProjectExecute();
  void A_LoadProjectExecute();
  void A_SaveProjectExecute();
  void A_CloseProjectExecute();
  void A_ExportExecute();
  void A_QuitExecute();
  void A_ResetValueExecute();
  void A_GrabImageExecute();
  void A_StartVideoExecute();
  void A_StopVideoExecute();
  void A_SetupExecute();
  void A_KeypadExecute();
  void A_FullScreenExecute();
  void A_DisplayImageExecute();
  void A_ManualExecute();
  void A_AboutExecute();

  // Actions.
  QAction* A_NewProject;
  QAction* A_LoadProject;
  QAction* A_SaveProject;
  QAction* A_CloseProject;
  QAction* A_Export;
  QAction* A_Quit;
  QAction* A_ResetValue;
  QAction* A_GrabImage;
  QAction* A_StartVideo;
  QAction* A_StopVideo;
  QAction* A_Setup;
  QAction* A_Keypad;
  QAction* A_FullScreen;
  QAction* A_DisplayImage;
  QAction* A_Manual;
  QAction* A_About;
  QAction* A_NewSeries;
  QAction* A_NewELSeries;
  QMenu* M_File;
  QMenu* M_Video;
  QMenu* M_Windows;
  QMenu* M_Help;
  QMenu* PM_Video;
  QAction* PM_SetZoom;

  // Status panel.
  TStatusPanel* P_Top;
  QLCDNumber* LCD_Ring;
  QLCDNumber* LCD_Value;
  QToolButton* SB_Left;
  QToolButton* SB_Right;
  QLabel* L_EW;
  QLabel* L_LW;
  QLabel* I_On;
  QLabel* I_Off;
  QLabel* I_COn;
  QLabel* I_COff;
  QLabel* I_MotorOn;
  QGroupBox* GB_XAxis;
  QGroupBox* GB_YAxis;
  QGroupBox* GB_ZAxis;
  QToolButton* E0;
  QToolButton* E1;
  QToolButton* E2;
  QLCDNumber* LCD_C0;
  QLCDNumber* LCD_C1;
  QLCDNumber* LCD_C2;
  QToolButton* SB_AllMotors;
  QToolButton* SB_Panic;
  QToolButton* SB_Active;
  QLineEdit* E_Focus;  // hidden; takes the focus after a key so no control reacts to it

  // The speed knob panel.
  QFrame* P_MX;
  QLabel* L_MXTitle;
  QScrollBar* K_X;
  int KnobChannel = 0;

  // Key capture for the Setup window: while it is shown every key's scan code is kept here and
  // handed to SetupKeyCapture, which the Setup window sets to write it into its selected key row.
  std::uint8_t SetupScanCode = 0;
  std::function<void(std::uint8_t scanCode)> SetupKeyCapture;

  QWidget* P_Video;  // the live video area
  QDockWidget* P_Dock;
  TZoomPanel* P_Zoom;
  QSlider* TB;  // the zoom slider on P_Zoom
  QLabel* L_X;
  QLabel* L_Y;

  QTimer T_GetValues;
  QTimer T_Velmor;

  bool DoHalt = false;
  int ZoomTimer = 0;
  bool Panning = false;  // the wheel is changing the zoom
  QPoint LastMouse;      // over the live display, in the window's coordinates

 signals:
  // Every key event from the key hook, after the main window has routed it.
  void KeyHookEvent(std::uint32_t keyData);
  // The encoder trigger key or the status timer: hooks for the measuring cycle.
  void StatusTick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class FileOperation;
  // True while a project file is read or written: no project command may run.
  bool ProjectsLocked() const;
  void CreateActions();
  void CreateMenus();
  void CreateStatusPanel();
  void CreateMotorControls();  // the motor panel's handlers and the knob panel
  void CreateVideoArea();
  void CreateLiveView();
  void UpdateVideoActions();
  // Wheel and camera-icon clicks, from the event filter; true when handled.
  bool LiveViewEvent(QObject* watched, QEvent* event);
  void ShowZoomPanel();
  void CreateDock();
  QAction* MakeAction(QAction*& slot, const char* name, const QString& caption,
                      void (TF_Main::*handler)());

  // The start-up steps; each throws StartUpError with the text to show.
  void StartKeyHook();
  void StartMotors();
  void LoadSettings();
  void ApplySettings();
  // Without a stored window size: room for the whole panel, the video and the project columns.
  void FitFirstStart();
  void StartCamera();
  void StartEncoder();
  void ShowDeviceLights();
  void BuildRecentMenu();
  void FinishStartUp();
  void SaveSettings();
  void KeepOnScreen();
  // Puts the window's frame (title bar included) at `topLeft`.
  void PlaceFrame(QPoint topLeft);

  void T_GetValuesTimer();
  bool ApplicationEvents1Message(QObject* watched, QEvent* event);
  void RefillTrees();
  void ShowMeasuringStatus(const TStatusDisplay& display);
  void ShowPhase();
  bool IsTriggerKey(std::uint32_t keyData) const;
  void TriggerKey(std::uint32_t keyData);
  void SetChannelButton(int channel, bool present);
  // The program's caption, followed by the current project's file name once there is one.
  void ShowCaption();
  // Measuring needs the stored conversion and the counter in x4; without them a trigger is
  // refused with a message instead of recording a wrong width.
  bool MeasuringAllowed() const {
    return settingsLoaded_ && (measuring_.Quadrel == nullptr || encoderInitialised_);
  }
  void RefuseMeasuring(bool triggered);

  AppContext& ctx_;
  std::unique_ptr<TCamlineControl> IC_;
  std::unique_ptr<TKeyHookClient> keyHook_;
  TRecentFiles HL_;
  Windows windows_;
  ProjectWindowHooks hooks_;
  ProjectFileHooks fileHooks_;
  MotorControllerLink* motorLink_ = nullptr;
  TVelmorController* velmor_ = nullptr;
  THidDeviceController* hid_ = nullptr;
  int keypadMotionShown_ = 0;
  Measuring measuring_;
  bool firstShowDone_ = false;
  bool startUpFailed_ = false;
  bool settingsLoaded_ = false;
  bool closing_ = false;
  bool createSeriesChecked_ = true;
  bool cameraFound_ = false;
  bool encoderActive_ = false;
  bool encoderInitialised_ = false;
  bool captionSet_ = false;
  std::optional<QPoint> framePlace_;  // where the stored settings put the frame
  QRect normalGeometry_;  // the window before full screen
};
