#pragma once
// The window functions a module's dialog code calls are the system's own; this adds running one
// of our templates as a modal dialog.
#include "dialogs/dialog_template.h"
#include "dialogs/win_types.h"

// Runs the template as a modal dialog owned by `owner`; `initParam` arrives with WM_INITDIALOG.
// Returns the code given to EndDialog, or -1 when the dialog could not be shown.
INT_PTR DialogBoxIndirectParam(const dialogs::DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM initParam);
