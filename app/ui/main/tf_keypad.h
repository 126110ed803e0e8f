#pragma once
// The on-screen keypad: a small tool window over the main window. Here: its frame and place;
// its direction buttons come with the motor control.
#include <QWidget>

class QLabel;

class TF_Keypad : public QWidget {
  Q_OBJECT
 public:
  explicit TF_Keypad(QWidget* parent = nullptr);

  QLabel* L_Axis12;
  QLabel* L_Axis3;
};
