/*
 * Backs UserPrompts with Qt's modal dialogs, each parented to ParentWindow(), which is null before
 * the main window exists. Message texts and the input box prompt pass through DisplayText. The
 * open and save dialogs share RunFileDialog, which maps a FileDialogRequest onto a QFileDialog and
 * maps the choice back. Cancelling any dialog yields nullopt.
 */
#include "app/ui/common/qt_user_prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Semicolons between patterns become spaces and entries are joined with ";;". For example,
// {"Images", "*.jpg;*.png"} and {"All", "*.*"} give "Images (*.jpg *.png);;All (*.*)".
QString FilterString(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& f : filters) {
    QString pattern = f.pattern;
    pattern.replace(u';', u' ');
    parts << QStringLiteral("%1 (%2)").arg(f.description, pattern);
  }
  return parts.join(QStringLiteral(";;"));
}

std::optional<FileDialogResult> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.title);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  const QString filters = FilterString(request.filters);
  if (!filters.isEmpty()) dialog.setNameFilter(filters);
  const QStringList names = dialog.nameFilters();
  // The request's index is 1-based. An index of 0 or one past the list leaves Qt's own
  // preselection in place.
  const int index = request.filterIndex - 1;
  if (index >= 0 && index < names.size()) dialog.selectNameFilter(names[index]);
  if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
  // The flag is inverted: overwritePrompt true clears DontConfirmOverwrite, so Qt asks before
  // replacing a file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  if (!request.initialDir.isEmpty()) dialog.setDirectory(request.initialDir);
  // A preset absolute path overrides initialDir. A bare name only fills the name field.
  if (!request.fileName.isEmpty()) {
    const QFileInfo preset(request.fileName);
    if (preset.isAbsolute()) dialog.setDirectory(preset.absolutePath());
    dialog.selectFile(preset.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileDialogResult result;
  result.fileName = dialog.selectedFiles().constFirst();
  // When the chosen filter is not in the list, indexOf gives -1, the +1 makes it 0, and the next
  // line clamps it to 1.
  result.filterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
  if (result.filterIndex < 1) result.filterIndex = 1;
  return result;
}

}  // namespace

QString DisplayText(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

QtUserPrompts::QtUserPrompts(QString title) : title_(std::move(title)) {}

void QtUserPrompts::ShowMessage(const QString& text) {
  QMessageBox::information(ParentWindow(), title_, DisplayText(text));
}

void QtUserPrompts::ShowError(const QString& text) {
  QMessageBox::critical(ParentWindow(), QStringLiteral("Error"), DisplayText(text));
}

// Yes is the default button, so pressing Enter confirms.
bool QtUserPrompts::AskYesNo(const QString& text) {
  return QMessageBox::question(ParentWindow(), QStringLiteral("Confirm"), DisplayText(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QString> QtUserPrompts::AskText(const QString& caption, const QString& prompt,
                                              const QString& defaultText) {
  bool ok = false;
  const QString text = QInputDialog::getText(ParentWindow(), caption, DisplayText(prompt),
                                             QLineEdit::Normal, defaultText, &ok);
  if (!ok) return std::nullopt;
  return text;
}

std::optional<FileDialogResult> QtUserPrompts::AskOpenFile(const FileDialogRequest& request) {
  return RunFileDialog(ParentWindow(), request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogResult> QtUserPrompts::AskSaveFile(const FileDialogRequest& request) {
  return RunFileDialog(ParentWindow(), request, QFileDialog::AcceptSave);
}

// Only the family and size are handed back, so the style choices of the dialog never matter.
std::optional<FontChoice> QtUserPrompts::AskFont(const FontChoice& preset,
                                                 [[maybe_unused]] bool withStyles) {
  const QFont initial(preset.name, preset.size);
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, ParentWindow());
  if (!ok) return std::nullopt;
  FontChoice choice;
  choice.name = font.family();
  // pointSize() is -1 for a font sized in pixels; in that case the preset size is kept.
  choice.size = font.pointSize() > 0 ? font.pointSize() : preset.size;
  choice.color = preset.color;  // Qt's font dialog has no colour; the preset colour stays
  return choice;
}

std::optional<QColor> QtUserPrompts::AskColor(const QColor& preset) {
  const QColor color = QColorDialog::getColor(preset, ParentWindow());
  // QColorDialog returns an invalid colour on cancel, which is how a cancel is told apart from a
  // real choice.
  if (!color.isValid()) return std::nullopt;
  return color;
}
