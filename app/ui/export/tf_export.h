#pragma once
// The export wizard: a format page, a series page with a ticked list, then the chosen format's
// page with its options and an editable preview of the file. "Save" writes what the preview
// holds in the ANSI code page with CR LF after every line. Before that, the format page tells
// what the format will lose for the ticked series.
//
// Files: tf_export.cpp (showing, navigation, writing, saving), export_pages.cpp (the pages).
#include <QDialog>
#include <QStringList>

#include "app/export/export_formats.h"
#include "app/export_check/export_losses.h"

struct TProjectState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeView;
class TExportSeriesModel;
class UserPrompts;

class TF_Export : public QDialog {
  Q_OBJECT
 public:
  TF_Export(TProjectState& projects, UserPrompts& prompts, QWidget* parent = nullptr);

  void FormShow();
  void RefreshHeader();
  void B_ContinueClick();  // "Continue" or "Save"
  void B_BackClick();
  void BB_UpdateFHClick();
  void BB_UpdateTucsonClick();
  void WriteASCII();  // any ASCII option change

  // The options as the pages hold them.
  ExportOptions Options() const;

  QStackedWidget* PCE;
  QWidget* TS_1;
  QWidget* TS_2;
  QWidget* TS_FH;
  QWidget* TS_Tucson;
  QWidget* TS_ASCII;

  QRadioButton* RB_FH;
  QRadioButton* RB_Tucson;
  QRadioButton* RB_ASCII;
  QTreeView* VSTP;
  TExportSeriesModel* VSTPModel;
  QLineEdit* E_Loc;
  QLineEdit* E_Comment;
  QPlainTextEdit* M_FH;
  QPushButton* BB_UpdateFH;
  QLineEdit* E_Identifier;
  QPlainTextEdit* M_Tuc;
  QPushButton* BB_UpdateTucson;
  QSpinBox* SE_ASCIILines;
  QComboBox* CB_ASCIISEP;
  QSpinBox* SE_ASCIILen;
  QComboBox* CB_ASCIIFILL;
  QPlainTextEdit* M_ASCII;

  QLabel* L_Title;
  QLabel* L_Instruction;
  QLabel* L_Losses;  // what the format loses for the ticked series
  QWidget* P_Losses;  // holds L_Losses; hidden when nothing is lost
  QPushButton* B_Cancel;
  QPushButton* B_Back;
  QPushButton* B_Continue;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // export_pages.cpp
  void BuildWindow();
  QWidget* BuildFormatPage();
  QWidget* BuildSeriesPage();
  QWidget* BuildHeidelbergPage();
  QWidget* BuildTucsonPage();
  QWidget* BuildAsciiPage();
  QWidget* BuildHeader();

  // tf_export.cpp
  void Write(ExportFormat format);
  void ShowLosses();
  void Save();
  QPlainTextEdit* Preview(ExportFormat format) const;
  bool OnFormatPage() const;
  ExportFormat PageFormat() const;

  TProjectState& projects_;
  UserPrompts& prompts_;
  QStringList losses_[3];  // per format, found when its preview was last written
  bool writingAscii_ = false;
};
