#pragma once
// Wires the measuring journal and the mending of triggers into the program's windows: the
// journal follows every project the main window opens, creates and saves, records each trigger
// before its tone and every other edit within half a second; "Undo last trigger" sits in the
// Edit menu and, with "Insert missing ring", in the measurement list's popup menu.
#include <QObject>
#include <QTimer>

#include "app/ui/journal/journal_keeper.h"
#include "app/ui/journal/ring_mending.h"

struct AppContext;
class QAction;
class QMenu;
class TF_Main;
class TF_Quadrel;
class TMeasuringCycle;
class TToneGenerator;

class TJournalLink : public QObject {
 public:
  TJournalLink(AppContext& context, TF_Main& main, TF_Quadrel& projectWindow,
               TMeasuringCycle& cycle, TToneGenerator& tones,
               const QString& folder = TJournalKeeper::DefaultFolder());
  ~TJournalLink() override;

  // Offers back journals left behind by a program that did not close properly. Called once,
  // after the main window's start-up.
  void OfferRestore();

  TJournalKeeper& Keeper() { return keeper_; }
  TRingMending& Mending() { return mending_; }

  QMenu* M_Edit;
  QAction* A_UndoTrigger;
  QAction* A_InsertMissingRing;

 private:
  void Record();
  void InsertMissingRing();
  void Refill();

  AppContext& ctx_;
  TF_Main& main_;
  TF_Quadrel& projectWindow_;
  TMeasuringCycle& cycle_;
  TJournalKeeper keeper_;
  TRingMending mending_;
  QTimer timer_;
  QString lastError_;  // a failing journal is reported once, not at every trigger
};
