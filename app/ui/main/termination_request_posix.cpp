/*
 * Turns SIGTERM into a Qt signal through a socket pair. The handler writes one byte into the write
 * end. A QSocketNotifier on the read end drains the bytes on the user-interface thread and then
 * emits Requested. The destructor restores the default action before it closes the ends.
 */
#include "app/ui/main/termination_request.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};  // the handler's only state: async-signal-safe writes go here

void OnTerminate(int) {
  // errno is saved and restored because the interrupted code may read it after write has changed
  // it.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TTerminationRequest::TTerminationRequest(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
    throw std::runtime_error(std::string("Cannot watch for termination: ") + std::strerror(errno));
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // The read end is non-blocking, so the loop stops once the pair is empty; several quick
    // signals can yield a single Requested.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit Requested();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

TTerminationRequest::~TTerminationRequest() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}
