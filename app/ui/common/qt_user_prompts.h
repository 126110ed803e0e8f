#pragma once
// The real dialogs behind UserPrompts: Qt message boxes, input box and file, font and colour
// dialogs, modal to the main window once it exists.
#include "app/ui/common/user_prompts.h"

class QtUserPrompts final : public UserPrompts {
 public:
  // `title` captions the information boxes (the application's title).
  explicit QtUserPrompts(QString title);

  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                 const QString& defaultText) override;
  std::optional<FileDialogResult> AskOpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> AskSaveFile(const FileDialogRequest& request) override;
  std::optional<FontChoice> AskFont(const FontChoice& preset, bool withStyles) override;
  std::optional<QColor> AskColor(const QColor& preset) override;

 private:
  QString title_;
};

// The program's texts break lines with "\r\n"; Qt widgets want "\n" alone.
QString DisplayText(const QString& text);
