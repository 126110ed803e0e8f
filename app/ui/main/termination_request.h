#pragma once
// A request from the system to end the program (SIGTERM at logout or shutdown). The signal
// handler only writes a byte into a pipe; the notifier turns it into Requested() on the
// user-interface thread, where the close sequence may run.
#include <QObject>

class QSocketNotifier;

class TTerminationRequest : public QObject {
  Q_OBJECT
 public:
  // Installs the handler; one instance per process. Throws when the pipe cannot be made.
  explicit TTerminationRequest(QObject* parent = nullptr);
  ~TTerminationRequest() override;

 signals:
  void Requested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};
