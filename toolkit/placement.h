// placement.h — where windows go on the screen, frame included, and what the window manager is asked of them.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace tk {

// The outer top-left corner for a window of outer size `outer` designed at
// `designed`: unchanged when it lies wholly inside `area`, otherwise moved the
// least distance that puts it inside. A window larger than the area keeps its
// top-left corner inside, so its caption stays reachable.
QPoint fitWithin(QPoint designed, QSize outer, QRect area);

// The outer top-left corner that centres a window of outer size `outer` on `area`.
QPoint centredIn(QRect area, QSize outer);

// Places a top-level window, not yet shown, at the outer top-left corner that
// `where` gives for its outer size. The frame is the window manager's and is
// known only once the window is on the screen: until then the frame of the
// active window stands in for it, and the window is placed again when the
// real one differs, or when the window manager puts it elsewhere within half a
// second of showing it.
void placeByFrame(QWidget* window, std::function<QPoint(QSize outer)> where);

}  // namespace tk
