// signals.h — the system's requests to end the program (SIGTERM, SIGINT, SIGHUP), brought into the event loop.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

class QObject;

namespace tk {

// Watches SIGTERM, SIGINT and SIGHUP and calls onRequest with the signal from
// the event loop of context's thread, once, for the first that arrives. A
// signal the program inherited as ignored (nohup, `trap '' HUP`) stays
// ignored. Any arrival after the first ends the process at once by that
// signal, so a program stuck before its loop takes the first still ends on a
// second Ctrl+C. Calling it again starts a new watch (tests).
void watchEndRequests(QObject* context, std::function<void(int sig)> onRequest);

// Ends the process the way the signal would have, so whoever sent it (a
// shell, a service manager) sees that. Call once everything is down.
[[noreturn]] void endAsSignalled(int sig);

}  // namespace tk
