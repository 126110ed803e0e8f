#pragma once
// The Setup window. Here: its frame, its position and the camera list that the start-up
// selects from; the pages that edit the settings come with the Setup window's own work.
#include <QDialog>

struct AppContext;
class QComboBox;
class QTabWidget;
class TCamlineControl;

class TF_Setup : public QDialog {
  Q_OBJECT
 public:
  TF_Setup(AppContext& context, TCamlineControl& camera, QWidget* parent = nullptr);

  // Fills the camera list from the camera control and selects its first entry.
  void GetDevices();
  // Opens the selected camera with its first video format; during start-up live video starts
  // only when "Start Video on program start" is on, otherwise it always starts with the overlay
  // drawn. Camera errors on the way leave live video off and are not shown.
  void CB_DevicesChange();
  // The main window's overlay routine with the stored crosshair.
  std::function<void()> DrawOverlay;
  // Shows the window modally at the given page (1-based).
  void ShowPage(int page);

  QComboBox* CB_Devices;
  QTabWidget* PC_Setup;

 private:
  AppContext& ctx_;
  TCamlineControl& IC_;
};
