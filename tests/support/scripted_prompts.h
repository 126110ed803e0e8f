#pragma once
// A UserPrompts for tests: answers come from queues filled by the test, and every text shown
// is recorded so the test can compare it exactly. A question without a queued answer fails
// the running test (and is answered No / cancelled).
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "app/ui/common/user_prompts.h"

class ScriptedPrompts : public UserPrompts {
 public:
  struct TextRequest {
    QString caption;
    QString prompt;
    QString defaultText;
  };

  // Answers, used front first.
  std::deque<bool> YesNo;
  std::deque<std::optional<QString>> Texts;
  std::deque<std::optional<FileDialogResult>> OpenFiles;
  std::deque<std::optional<FileDialogResult>> SaveFiles;
  std::deque<std::optional<FontChoice>> Fonts;
  std::deque<std::optional<QColor>> Colors;

  // What was shown.
  std::vector<QString> Messages;
  std::vector<QString> Errors;
  std::vector<QString> Questions;
  std::vector<TextRequest> TextRequests;
  std::vector<FileDialogRequest> OpenRequests;
  std::vector<FileDialogRequest> SaveRequests;

  void ShowMessage(const QString& text) override { Messages.push_back(text); }
  void ShowError(const QString& text) override { Errors.push_back(text); }

  bool AskYesNo(const QString& text) override {
    Questions.push_back(text);
    return Next(YesNo, false, "a Yes/No question", text);
  }

  std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                 const QString& defaultText) override {
    TextRequests.push_back({caption, prompt, defaultText});
    return Next(Texts, std::optional<QString>{}, "an input box", prompt);
  }

  std::optional<FileDialogResult> AskOpenFile(const FileDialogRequest& request) override {
    OpenRequests.push_back(request);
    return Next(OpenFiles, std::optional<FileDialogResult>{}, "an open dialog", request.title);
  }

  std::optional<FileDialogResult> AskSaveFile(const FileDialogRequest& request) override {
    SaveRequests.push_back(request);
    return Next(SaveFiles, std::optional<FileDialogResult>{}, "a save dialog", request.title);
  }

  std::optional<FontChoice> AskFont(const FontChoice&, bool) override {
    return Next(Fonts, std::optional<FontChoice>{}, "a font dialog", QString());
  }

  std::optional<QColor> AskColor(const QColor&) override {
    return Next(Colors, std::optional<QColor>{}, "a colour dialog", QString());
  }

  // True when every queued answer was used.
  bool AllAnswersUsed() const {
    return YesNo.empty() && Texts.empty() && OpenFiles.empty() && SaveFiles.empty() &&
           Fonts.empty() && Colors.empty();
  }

 private:
  template <typename T>
  static T Next(std::deque<T>& queue, T fallback, const char* what, const QString& text) {
    if (queue.empty()) {
      ADD_FAILURE() << "unexpected " << what << ": " << text.toStdString();
      return fallback;
    }
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
};
