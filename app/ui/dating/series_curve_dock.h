#pragma once
// Puts the "Series curve" window into the main window: a dock, hidden at start, with its entry in
// the Windows menu, redrawn whenever one of the given models is reset (the project window's
// trees are rebuilt after every trigger, edit and delete).
#include <initializer_list>

class QAbstractItemModel;
class QDockWidget;
class QMainWindow;
class QMenu;
class TSeriesCurveWindow;
class UserPrompts;
struct TProjectState;

QDockWidget* AddSeriesCurveDock(QMainWindow& main, QMenu& windowsMenu, TProjectState& state,
                                UserPrompts& prompts,
                                std::initializer_list<const QAbstractItemModel*> changes);
