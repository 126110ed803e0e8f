#pragma once
// The window functions a module's dialog code calls, in their Windows shapes. Without an installed
// driver no dialog can be shown: DialogBoxIndirectParam answers -1 and MessageBox 0.
#include "dialogs/dialog_template.h"
#include "dialogs/win_types.h"

// Runs the template as a modal dialog owned by `owner`; `initParam` arrives with WM_INITDIALOG.
// Returns the code given to EndDialog, or -1 when the dialog could not be shown.
INT_PTR DialogBoxIndirectParam(const dialogs::DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM initParam);
bool EndDialog(HWND dialog, INT_PTR result);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool SetDlgItemText(HWND dialog, int id, const WCHAR* text);
bool SetDlgItemInt(HWND dialog, int id, UINT value, bool isSigned);
bool EnableWindow(HWND window, bool enable);
bool IsWindowEnabled(HWND window);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND window, int index);

// The innermost modal dialog open on this thread, or null.
HWND GetActiveWindow();

int MessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

// Only the screen's device context exists here (GetDC(nullptr)); BITSPIXEL is its colour depth.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);
