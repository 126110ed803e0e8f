/*
 * Puts the series curve window into a dock on the right of the main window, hidden, with the
 * dock's toggle action added to the Windows menu. A reset of any given model asks for a deferred
 * redraw only while the window is visible; a hidden window redraws when shown, through its own
 * showEvent.
 */
#include "app/ui/dating/series_curve_dock.h"

#include <QAbstractItemModel>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>

#include "app/ui/dating/series_curve_window.h"

QDockWidget* AddSeriesCurveDock(QMainWindow& main, QMenu& windowsMenu, TProjectState& state,
                                UserPrompts& prompts,
                                std::initializer_list<const QAbstractItemModel*> changes) {
  auto* dock = new QDockWidget(QStringLiteral("Series curve"), &main);
  // QMainWindow saving and restoring dock layout identifies docks by this object name.
  dock->setObjectName(QStringLiteral("SeriesCurveDock"));
  auto* window = new TSeriesCurveWindow(state, prompts, dock);
  dock->setWidget(window);
  dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  main.addDockWidget(Qt::RightDockWidgetArea, dock);
  dock->hide();
  windowsMenu.addAction(dock->toggleViewAction());
  for (const QAbstractItemModel* model : changes)
    QObject::connect(model, &QAbstractItemModel::modelReset, window,
                     [window] {
                       // Passing window as the connection's context ends the connection when the
                       // window is destroyed.
                       if (window->isVisible()) window->ScheduleRefresh();
                     });
  return dock;
}
