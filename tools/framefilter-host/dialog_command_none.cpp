#include <cstdio>

#include "dialog_command.h"

namespace framefilter_host {

// This build has no window system to show dialogs on.
int runDialogCommand(GrabLib::FilterModule&, const std::string&, const DialogOptions&, int, char**) {
  std::fprintf(stderr, "This framefilter-host was built without Qt Widgets and cannot show dialogs\n");
  return 2;
}

}  // namespace framefilter_host
