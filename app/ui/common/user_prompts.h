#pragma once
// The one seam between the program and the person at the station: every message box, Yes/No
// question, input box and file, font or colour dialog goes through it. The Qt implementation
// shows the real dialogs; tests install a scripted one and read back the exact texts shown.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

struct FileFilter {
  QString description;  // "XYLOMET measurement files"
  QString pattern;      // "*.xylm"
};

struct FileDialogRequest {
  QString title;                    // empty: the platform's default title
  std::vector<FileFilter> filters;  // in the order shown
  int filterIndex = 1;              // 1-based, preselected entry
  QString defaultExtension;         // without dot; appended when the typed name has none
  QString fileName;                 // preset file name or path
  QString initialDir;
  bool overwritePrompt = false;     // save dialogs: ask before replacing a file
};

struct FileDialogResult {
  QString fileName;     // full path
  int filterIndex = 1;  // 1-based entry that was chosen
};

struct FontChoice {
  QString name;
  int size = 10;
  QColor color;
};

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // An information box with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // The platform's standard error box, used for errors caught in command and event handlers.
  virtual void ShowError(const QString& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // An input box; nullopt when cancelled (callers that want the default on cancel apply it).
  virtual std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                         const QString& defaultText) = 0;
  virtual std::optional<FileDialogResult> AskOpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogResult> AskSaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FontChoice> AskFont(const FontChoice& preset, bool withStyles) = 0;
  virtual std::optional<QColor> AskColor(const QColor& preset) = 0;

  // The window that dialogs are modal to; null until the main window exists.
  void SetParentWindow(QWidget* parent) { parent_ = parent; }
  QWidget* ParentWindow() const { return parent_; }

 private:
  QWidget* parent_ = nullptr;
};
