#pragma once
// The splash window: the program's version and which devices were found. Shown without being
// modal at start-up, where it fills its bar and closes itself; later shown modally as "About".
#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TF_Splash : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Splash(QWidget* parent = nullptr);

  // Advances the bar by 5; a full bar hides it, stops the timer, closes the window and runs
  // the finished action (the project window becomes visible).
  void Stepit();
  // Shows each device line lit or grey from `usb`, `video` and `motor`.
  void ActualizeScreen();
  // Marks the window as opened from the menu (Ok button shown) and shows it modally.
  void ShowAbout();
  void SetFinishedAction(std::function<void()> action) { finished_ = std::move(action); }

  bool usb = false;
  bool video = false;
  bool motor = false;
  QString EncoderName;  // the encoder component's friendly name, shown when it is found

  QLabel* L_Version;
  QLabel* L_USB;
  QLabel* L_Video;
  QLabel* L_Motor;
  QProgressBar* pb1;
  QPushButton* B_Ok;
  QTimer Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void Timer1Timer() { Stepit(); }
  void B_OkClick() { close(); }
  void Image1Click() { close(); }

  QLabel* Image1;
  QLabel* I_USBON;
  QLabel* I_USBOFF;
  QLabel* I_VideoOn;
  QLabel* I_VideoOFF;
  QLabel* I_MotorOn;
  QLabel* I_MotorOff;
  bool fromMenu_ = false;
  std::function<void()> finished_;
};
