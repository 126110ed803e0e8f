#pragma once
#include <string>

#include "grablib/filter_module.h"

namespace framefilter_host {

struct DialogOptions {
  int streamWidth = 0, streamHeight = 0;  // start a stream of this size first (0: none)
  std::string screenshot;                 // grab the dialog into this file and close it
  int selectControl = 0, selectIndex = 0;  // pick this entry of a list once the dialog is shown
  std::string messageScreenshot;          // grab a message box the dialog shows into this file
};

// Shows a filter's property dialog on screen; the process's exit code.
int runDialogCommand(GrabLib::FilterModule& module, const std::string& filter, const DialogOptions& options, int argc,
                     char** argv);

}  // namespace framefilter_host
