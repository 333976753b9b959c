// linux/ending.cpp — the end requests as signals: a self-pipe from the handler to a socket notifier in the event loop.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ending.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tk {

namespace {

// [0] is written by the handler and never blocks: one byte says enough.
// [1] is read by the event loop.
int wake[2] = {-1, -1};
volatile std::sig_atomic_t asked = 0;

void onSignal(int sig) {
  // Interrupted code may be between a failing call and its look at errno.
  const int savedErrno = errno;
  if (asked) {
    // Asked before, and still here: the loop is stuck. Go now, by this signal.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  } else {
    asked = 1;
    const char c = char(sig);
    // MSG_NOSIGNAL: a closed reading end must not bring a SIGPIPE instead.
    [[maybe_unused]] auto n = ::send(wake[0], &c, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  errno = savedErrno;
}

}  // namespace

void watchEndRequests(QObject* context, EndRequestHandlers handlers) {
  if (wake[0] < 0) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake) != 0)
      return;
    ::fcntl(wake[0], F_SETFL, ::fcntl(wake[0], F_GETFL) | O_NONBLOCK);
  }
  asked = 0;
  auto* notifier = new QSocketNotifier(wake[1], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [onRequest = std::move(handlers.onSignal)] {
    char c = 0;
    if (::read(wake[1], &c, 1) == 1 && onRequest)
      onRequest(static_cast<unsigned char>(c));
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction inherited {};
    if (::sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
      continue;  // the caller's wish (nohup): leave it be
    ::sigaction(sig, &sa, nullptr);
  }
}

void endAsSignalled(int sig) {
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  // Blocked or caught by someone else after all: end with the shell's code for it.
  std::_Exit(128 + sig);
}

void announceEnd() {}  // the loop returns, and the program's body ends it

}  // namespace tk
