#pragma once
// The program's user settings: one typed field per stored key, initialised with the value a
// clean first start uses. `SettingKeys()` lists the keys in the order they are read; the store
// (settings_store.h) walks that table, so adding a setting means one field and one table row.
#include <QString>

#include <array>
#include <span>
#include <variant>

struct TSettings {
  // Main window geometry.
  int Top = 100;
  int Left = 100;
  int Width = 650;
  int Height = 490;
  // Live view: crosshair position and the data string's font.
  int XPos = 0;
  int YPos = 0;
  QString FontName = QStringLiteral("Courier New");
  int FontSize = 20;
  int FontColor = 255;  // last choice of the font dialog; the overlay text uses Color
  // Setup window position and its camera controls.
  int SetupTop = 2;
  int SetupLeft = 2;
  bool AutoContrast = false;
  bool AutoBrightness = false;
  bool AutoSaturation = false;
  bool AutoSharpness = false;
  bool AutoExposure = false;
  bool AutoWhitebalance = false;
  bool ShowDataString = true;
  bool GrabCrosshairs = true;
  bool SaveImages = true;
  int Brightness = 100;
  int Contrast = 100;
  int Saturation = 100;
  int Sharpness = 0;
  int Exposure = -5;
  int WhiteBalance = 0;
  int Gamma = 0;
  int Hue = 0;
  int Color = 255;  // crosshair and data string colour, Windows order 0x00BBGGRR (255 = red)
  int JPEGQuality = 90;
  bool StartVideo = true;
  // Encoder box and width conversion.
  int Quadrel_QuadMode = 3;  // written at exit only; every start counts in x4 (3)
  int Quadrel_Waitstate = 15;
  int Quadrel_Priority = 1;  // 0 low, 1 normal, 2 high
  bool Quadrel_Integers = true;
  int Quadrel_EncoderResolution = 100;  // counts per spindle revolution
  int Quadrel_SpindleHub = 1;           // millimetres per spindle revolution
  bool Quadrel_Direction = false;
  // Motor controller.
  int Velmor_C0Speed = 240;
  int Velmor_C1Speed = 240;
  int Velmor_C2Speed = 240;
  int Velmor_MaxSpeed = 254;
  // Data string position on the live view.
  int OverlayXPos = 10;
  int OverlayYPos = 10;
  // Key assignment as PC scan codes: X Up, X Down, Y Up, Y Down, Z Up, Z Down, Trigger.
  std::array<int, 7> Keys = {75, 77, 72, 80, 73, 81, 29};
  // Keypad window.
  bool Keypad_Visible = false;
  int Keypad_Left = 150;
  int Keypad_Top = 150;
  // Project window.
  int PM_Left = 450;
  int PM_Top = 250;
  bool PM_Visible = true;  // written at exit only
  int PM_Width = 250;
  int PM_Height = 300;
};

// Where a key's value lives inside TSettings.
using SettingRef = std::variant<int*, bool*, QString*>;

struct SettingKey {
  const char* name;
  SettingRef (*ref)(TSettings&);
  bool readAtLoad;  // false for keys that are only written (their state at exit)
};

// Every stored key in reading (and writing) order.
std::span<const SettingKey> SettingKeys();
