// declare.h — window descriptions as data: a form's settings and a table of its controls.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <span>

#include <QPalette>

class QWidget;

namespace tk {

enum class BorderStyle { bsSingle, bsToolWindow };

enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// A font of the designed family; height 0 means "the window's font".
struct FontDecl {
  int height = 0;
  std::optional<QColor> color = {};
};

// Option bits of a control; unset bits keep the control's defaults.
enum Option : unsigned {
  Disabled = 1u << 0,
  Hidden = 1u << 1,
  AutoSize = 1u << 2,
  Transparent = 1u << 3,
  Stretch = 1u << 4,
  Proportional = 1u << 5,
  AlClient = 1u << 6,
  DefaultButton = 1u << 7,
  TicksBelow = 1u << 8,
  Timekeeper = 1u << 9,  // timers: see TTimer::KeepsTime
};

// One row of a window's control table. Rows are in stacking order, bottom first.
struct ControlDecl {
  const char* name;
  QRect bounds = {};              // left, top, width, height at 96 dpi
  QString caption = {};           // label text or button caption
  FontDecl font = {};
  std::optional<QColor> color = {};     // background / face colour
  std::optional<QColor> foreColor = {}; // gauge fill
  unsigned options = 0;
  const char* picture = nullptr;  // built-in picture (resource path)
  int min = 0, max = 0, position = 0;   // trackbar and gauge range, start value
  int interval = 0;                     // timers: 0 keeps the default 1000 ms
  int tabOrder = -1;
};

struct FormDecl {
  QString caption;
  QPoint position;   // outer top-left corner on the screen
  QSize clientSize;
  BorderStyle border = BorderStyle::bsSingle;
  unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;
  QColor color;
  FontDecl font = {11, {}};
};

// Implemented by every control (and the timer) so a form can load its row.
class Declarable {
public:
  virtual ~Declarable() = default;
  virtual void declare(const ControlDecl& decl) = 0;
};

// What every visible control takes from its row: bounds, own font and its
// colour (in `textRole`), enabled and visible.
void declareWidget(QWidget* widget, const ControlDecl& decl, QPalette::ColorRole textRole);

}  // namespace tk
