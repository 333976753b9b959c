// ending.h — the system asking the program to end, brought into the event loop: a signal, or the session's end.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

class QObject;

namespace tk {

// What the program does when the system asks it to end. Each platform asks in its own way and calls only
// its own handler.
struct EndRequestHandlers {
  // Linux: SIGTERM, SIGINT or SIGHUP, called with the signal from the event loop of the context's thread,
  // once, for the first that arrives. A signal the program inherited as ignored (nohup, `trap '' HUP`)
  // stays ignored. Any arrival after the first ends the process at once by that signal, so a program stuck
  // before its loop takes the first still ends on a second Ctrl+C.
  std::function<void(int sig)> onSignal;
  // Windows: the user's session ends (log-off, shutdown; WM_ENDSESSION, the first one counts). Runs inside
  // that message, before the system ends the process: what it does must be done when it returns. A session
  // that is only asked about and then goes on changes nothing.
  std::function<void()> onSessionEnd;
};

// Starts watching; calling it again starts a new watch (tests).
void watchEndRequests(QObject* context, EndRequestHandlers handlers);

// Ends the process the way the signal would have, so whoever sent it (a shell, a service manager) sees
// that. Call once everything is down.
[[noreturn]] void endAsSignalled(int sig);

// The program has decided to end and leaves its event loop. Where nothing follows on its own (a browser's
// page, whose loop never returns to the program's body), the platform tells whoever runs the program.
void announceEnd();

}  // namespace tk
