// accessible.h — a widget as a screen reader reaches it: its accessibility interface.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAccessible>
#include <QObject>

namespace testing {

// Owned by Qt's accessibility cache; never deleted by the caller.
inline QAccessibleInterface* iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

}  // namespace testing
