// accessible.h — how windows and controls read to assistive technology: names, roles, actions, what it skips.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <span>

class QObject;
class QWidget;

namespace tk {

class TImage;

// Makes Qt read the toolkit's classes through the interfaces below; once per
// process, safe to call again.
void installAccessibility();

// What a control is to a screen reader, beyond what its class says.
enum AccessibleKind : unsigned {
  Named = 0,
  Decoration = 1,  // a picture that only decorates: left out of the tree
  Pressable = 2,   // a picture box that acts on a click: a button whose Press is that click
  // A caption beside the control named in `target`, read as that control's description. Not a
  // labelled-by relation: screen readers name a control by its label before its own name.
  Describes = 3,
};

// One row per control whose caption does not say what it is, or that needs more than a name.
struct AccessibleDecl {
  const char* control;       // the control's object name
  QString name = {};         // what a screen reader calls it; empty keeps the class's own
  AccessibleKind kind = Named;
  const char* target = nullptr;  // Describes: the described control's object name
};

// Applies the rows to the controls of form; a row naming no control is a programming error.
void declareAccessible(QWidget* form, std::span<const AccessibleDecl> rows);

// Sets what a screen reader adds after a picture box's name and tells listening screen readers.
// IfChanged tells them only of a change; Always tells them even of the same text again.
enum class Announce { IfChanged, Always };
void setAccessibleDescription(TImage* image, const QString& description, Announce announce);

// Has a listening screen reader speak text now, the same text again included, if form is the
// active window; otherwise nothing. Nothing is drawn. Where Qt has announcements (6.8 on) it
// makes one; before that, a notification of the form shows, which is what Orca speaks of a
// window whose controls have no focus (it drops description changes of anything but the focus).
void announce(QWidget* form, const QString& text);

}  // namespace tk
