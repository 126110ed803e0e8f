/*
 * Shows a filter's property dialog under Qt, optionally with a stream already running, and can
 * select a list entry, save screenshots of the dialog and of a message box, and close them without
 * a person. Hooks installed on a QtDialogDriver fire when a dialog or message box appears and act
 * 300 ms later. showDialog blocks until the dialog closes; after that the driver is removed, the
 * stream stopped and the filter released. The exit code is 1 if no dialog was shown or a requested
 * screenshot was not written.
 */
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "dialog_command.h"
#include "dialogs/qt_dialog_driver.h"
#include "filter_chain.h"
#include "grablib/grablib.h"

namespace framefilter_host {

int runDialogCommand(GrabLib::FilterModule& module, const std::string& name, const DialogOptions& options, int argc,
                     char** argv) {
  QApplication application(argc, argv);
  FrameFilter* filter = module.factory().createFilter(toUtf16(name).c_str());
  if (!filter) {
    std::fprintf(stderr, "The module has no filter \"%s\"\n", name.c_str());
    return 1;
  }
  void* view = nullptr;
  filter->QueryInterface(IID_IParameterCtrl, &view);
  auto* params = static_cast<GrabLib::IParameterCtrl*>(view);
  if (options.streamWidth > 0) {
    std::vector<GrabLib::FrameTypeInfo> inputs;
    filter->collectInputTypes(inputs);
    // Uses the first input subtype the filter lists, with bufferSize computed from the requested
    // size.
    GrabLib::FrameTypeInfo input{inputs.front().subtype, options.streamWidth, options.streamHeight, 0};
    input.bufferSize = GrabLib::calcRequiredBuffersize(input);
    std::vector<GrabLib::FrameTypeInfo> outputs;
    filter->collectOutputTypes(input, outputs);
    // The stream starts only if the filter offers an output for that input.
    if (!outputs.empty()) filter->startStream(&input, &outputs.front());
  }

  dialogs::QtDialogDriver driver;
  dialogs::setDialogDriver(&driver);
  bool grabbed = false, messageGrabbed = false;
  if (!options.messageScreenshot.empty()) {
    driver.setMessageShownHook([&](QMessageBox& box) {
      // The box is the timer's context, so the action is dropped if the box is destroyed first.
      QTimer::singleShot(300, &box, [&] {
        messageGrabbed = box.grab().save(QString::fromStdString(options.messageScreenshot));
        box.accept();
      });
    });
  }
  if (!options.screenshot.empty() || options.selectControl != 0) {
    driver.setShownHook([&](QDialog& shown, dialogs::Window& dialog) {
      // Give the window system a moment to paint before acting and grabbing.
      QTimer::singleShot(300, &shown, [&] {
        if (options.selectControl != 0) dialog.userSelect(options.selectControl, options.selectIndex);
        if (!options.screenshot.empty()) {
          grabbed = shown.grab().save(QString::fromStdString(options.screenshot));
          // Closing follows only a screenshot; a selection alone leaves the dialog open.
          dialog.userClose();
        }
      });
    });
  }
  bool shown = params->showDialog(nullptr);
  // Clears the driver before the local driver goes out of scope.
  dialogs::setDialogDriver(nullptr);
  filter->stopStream();
  filter->Release();
  if (!shown) {
    std::fprintf(stderr, "\"%s\" has no property dialog\n", name.c_str());
    return 1;
  }
  // Each requested file must have been written; the first one missing returns 1.
  for (auto [file, done] : {std::pair{&options.screenshot, grabbed}, {&options.messageScreenshot, messageGrabbed}}) {
    if (!file->empty() && !done) {
      std::fprintf(stderr, "No screenshot written to \"%s\"\n", file->c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace framefilter_host
