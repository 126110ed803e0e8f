#pragma once
// One QGuiApplication for a test program (offscreen unless the environment picks a platform),
// and a helper that runs its event loop until a condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

class QtTestApp : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "xylomet-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};

// Processes events until `done` is true or `limitMs` passed; returns `done()`. The limit only
// guards against a hang; no test asserts on time.
inline bool RunEventsUntil(const std::function<bool()>& done, int limitMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return done();
}

// Registered once per test program, whichever files include this header.
inline ::testing::Environment* const kQtTestAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtTestApp);
