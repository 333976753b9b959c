// session.h — the end of the user's session (log-off, shutdown) on Windows, brought to the program.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

namespace tk {

// Calls onEnd once when the session ends under the program (Windows sends
// WM_ENDSESSION to every top-level window; the first one counts). onEnd runs
// inside that message, before the system ends the process: what it does
// must be done when it returns. A session that is only asked about and then
// goes on changes nothing. Calling it again starts a new watch (tests).
// Elsewhere the session's end arrives as a signal (signals.h).
void watchSessionEnd(std::function<void()> onEnd);

}  // namespace tk
