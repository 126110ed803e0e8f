#pragma once
// How the project file reader and writer report their progress. The progress window implements
// it; each call is a point where the user interface may repaint and process pending messages.
#include <QString>

class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;

  // Shows the window with its two lines and the bar at 0.
  virtual void Begin(const QString& firstLine, const QString& secondLine) = 0;
  virtual void SetSecondLine(const QString& text) = 0;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  // Advances the bar by one.
  virtual void Step() = 0;
  // Hides the window; called on success and failure alike.
  virtual void End() = 0;
};

// For callers without a window (the command-line tool).
class NoProgress final : public ProgressReporter {
 public:
  void Begin(const QString&, const QString&) override {}
  void SetSecondLine(const QString&) override {}
  void SetMaximum(int) override {}
  void SetPosition(int) override {}
  void Step() override {}
  void End() override {}
};
