#pragma once
// The Setup window: a page tree over four pages (project files, video, encoder interface, motor
// keys). Camera, overlay and image-saving controls act at once; the encoder, geometry, key and
// speed-limit values take effect only through "Ok" (or "Reset Quadrel" for the encoder timing).
//
// The window's files: tf_setup.cpp (frame, showing, Ok and Cancel), setup_layout.cpp (the
// pages and their controls), setup_camera.cpp (camera chain and image properties),
// setup_encoder.cpp (the encoder restart and the conversion values), setup_keys.cpp (key list
// and key capture).
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <set>

#include "app/video/camera_property.h"

struct AppContext;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCamlineControl;
class TXUSBQuadrel;

class TF_Setup : public QDialog {
  Q_OBJECT
 public:
  // Page indices, as the tree's node data holds them.
  enum Page { kProjectFilesPage = 0, kVideoPage = 1, kQuadrelPage = 2, kMotorPage = 3 };

  TF_Setup(AppContext& context, TCamlineControl& camera, QWidget* parent = nullptr);

  // The encoder component that "Reset Quadrel" and "Ok" restart; null: those steps are skipped.
  void SetQuadrel(TXUSBQuadrel* quadrel) { quadrel_ = quadrel; }
  // Redraws the live-view overlay with the stored crosshair; bound by the main window.
  std::function<void()> DrawOverlay;

  // Shows the settings in the controls that act at once (after the settings were loaded).
  void ShowSettings();

  // Shows the window modally; `page` is its tag (the window still opens on "Project files").
  void ShowPage(int page);
  void FormShow();

  // --- camera chain (also used by the program start)
  void GetDevices();
  void GetVideoFormats();
  void CB_DevicesChange();
  void CB_VideoFormatsChange();
  void CB_FrameRateChange();
  void GetFrameRates();
  void DisplayFrameRate();
  void SetControllers();
  void ControllerChange(CameraProperty property);
  void CB_BrightnessAutoClick();
  void BB_VideoScanClick();

  // --- overlay, font, JPEG quality
  void CPBChange(int windowsColor);
  void OverlayBoxClick();
  void B_FontClick();
  void TB_QualityChange(int value);

  // --- encoder, keys, Ok and Cancel
  void BB_ResetQuadrelClick();
  void B_OkClick();
  void B_CancelClick();
  void LV_KeysClick();
  // A key event from the key hook while the window is shown (bits 16-23: scan code).
  void KeyHookKey(std::uint32_t keyData);
  int LastScanCode() const { return lastScanCode_; }

  // The pages and their controls, by the names the program's documentation uses.
  QTreeWidget* TV_Pages;
  QStackedWidget* PCE;
  QWidget* TS_ProjectFile;
  QWidget* TS_Video;
  QWidget* TS_Quadrel;
  QWidget* TS_Motor;

  QCheckBox* CB_SaveImages;
  QSlider* TB_Quality;
  QLabel* L_JPEGQual;

  QComboBox* CB_Devices;
  QPushButton* BB_VideoScan;
  QComboBox* CB_VideoFormats;
  QComboBox* CB_FrameRate;
  QCheckBox* CB_StartVideo;
  // One automatic box and one slider per image property, in the order of CameraProperty.
  std::array<QCheckBox*, 8> CB_Auto{};
  std::array<QSlider*, 8> SE_Property{};
  std::array<QLabel*, 8> L_PropertyValue{};
  QCheckBox* CB_HFlip;
  QCheckBox* CB_VFlip;
  QLabel* L_CameraState;  // tells whether the stored image properties were applied
  QCheckBox* CB_GrabCrossHair;
  QCheckBox* CB_ShowDataString;
  QPushButton* CPB;
  QPushButton* B_Font;

  QDoubleSpinBox* FE_SpindleHub;
  QDoubleSpinBox* FE_EncRes;
  QComboBox* CB_QuadMode;
  QSpinBox* SE_Waitstate;
  QSpinBox* SE_ThreadIdle;
  QCheckBox* CB_Integers;
  QRadioButton* RB_ThreadHigh;
  QRadioButton* RB_ThreadNormal;
  QRadioButton* RB_ThreadLow;
  QPushButton* BB_ResetQuadrel;

  QTreeWidget* LV_Keys;
  QSpinBox* SE_Max;

  QPushButton* B_Ok;
  QPushButton* B_Cancel;
  QLineEdit* E_Dummy;

  QCheckBox* AutoBox(CameraProperty p) const { return CB_Auto[static_cast<std::size_t>(p)]; }
  QSlider* Slider(CameraProperty p) const { return SE_Property[static_cast<std::size_t>(p)]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // setup_layout.cpp
  void BuildWindow();
  QWidget* BuildProjectFilesPage();
  QWidget* BuildVideoPage();
  QWidget* BuildQuadrelPage();
  QWidget* BuildMotorPage();
  void ConnectControls();
  void ShowColor();

  // setup_camera.cpp
  void StartLiveAfterChange();
  void RefreshOverlay();
  void ApplyStoredProperties();
  void StoreSliderPosition(CameraProperty p);

  // setup_encoder.cpp
  int CheckedPriority() const;
  void ReportRefusedPriority(int priority);
  void FillEncoderPage();
  void TakeConversionValues();

  // setup_keys.cpp
  void FillKeyList();
  void TakeKeysAndSpeed();

  AppContext& ctx_;
  TCamlineControl& IC_;
  TXUSBQuadrel* quadrel_ = nullptr;
  int tag_ = 1;
  int lastScanCode_ = -1;
  bool fillingControls_ = false;  // programmatic changes send nothing to the camera
  std::set<int> refusedPrioritiesReported_;
};
