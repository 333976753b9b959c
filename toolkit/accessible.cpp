// accessible.cpp — accessible interfaces of forms, picture boxes and labels; names and relations from a table.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <utility>

#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"

namespace tk {

namespace {

constexpr const char* kKind = "tkAccessibleKind";
constexpr const char* kDescription = "tkAccessibleDescription";

unsigned kindOf(const QWidget* w) { return w->property(kKind).toUInt(); }

// The children a screen reader walks: shown, not separate windows, not decorations.
// A hidden control is gone for the player, so it is gone from the tree too.
QList<QWidget*> readableChildren(const QWidget* parent) {
  QList<QWidget*> result;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && w->isVisibleTo(parent) && kindOf(w) != Decoration)
      result.append(w);
  }
  return result;
}

class FormAccessible : public QAccessibleWidget {
public:
  explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

  int childCount() const override { return int(readableChildren(widget()).size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> kids = readableChildren(widget());
    return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !child->object() || !child->object()->isWidgetType())
      return -1;
    return int(readableChildren(widget()).indexOf(static_cast<QWidget*>(child->object())));
  }
};

class ImageAccessible : public QAccessibleWidget {
public:
  explicit ImageAccessible(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

  TImage* image() const { return static_cast<TImage*>(widget()); }
  bool pressable() const { return kindOf(widget()) == Pressable; }

  QAccessible::Role role() const override { return pressable() ? QAccessible::Button : QAccessible::Graphic; }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) {
      // A picture that failed to draw shows nothing, so it says nothing either.
      return image()->Picture().Failed() ? QString() : widget()->property(kDescription).toString();
    }
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    return pressable() ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!pressable() || action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // Later, from the event loop, like a click: the caller is answered first
    // (a handler may open a modal box), and the box is checked when it acts.
    QTimer::singleShot(0, image(), [image = QPointer<TImage>(image())] {
      if (image && takesClicks(image))
        image->Click();
    });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  // What a mouse click needs too: a shown, enabled box in a window no modal box blocks.
  static bool takesClicks(const QWidget* w) {
    if (!w->isVisible() || !w->isEnabled())
      return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == w->window() || modal->isAncestorOf(w);
  }
};

// A label reads its text through the text interface; its name is its own when it
// has one (the score is named for what it counts), else the text, as before.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit LabelAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  TLabel* label() const { return static_cast<TLabel*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return label()->text();
    return QAccessibleWidget::text(t);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto rels = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Labelled) && label()->buddy())
      if (QAccessibleInterface* target = QAccessible::queryAccessibleInterface(label()->buddy()))
        rels.append({target, QAccessible::Labelled});
    return rels;
  }

  // Read-only text without a caret or selection.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return label()->text().mid(start, end - start); }
  int characterCount() const override { return int(label()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
};

QWidget* childNamed(QWidget* form, const char* name) {
  QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  Q_ASSERT_X(w, "declareAccessible", name);
  return w;
}

}  // namespace

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType())
    return nullptr;
  if (className == QLatin1String("tk::TForm"))
    return new FormAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1String("tk::TImage"))
    return new ImageAccessible(static_cast<TImage*>(object));
  if (className == QLatin1String("tk::TLabel"))
    return new LabelAccessible(static_cast<TLabel*>(object));
  return nullptr;
}

void installAccessibility() {
  static bool installed = false;
  if (!std::exchange(installed, true))
    QAccessible::installFactory(accessibleFactory);
}

void declareAccessible(QWidget* form, std::span<const AccessibleDecl> rows) {
  for (const AccessibleDecl& row : rows) {
    QWidget* w = childNamed(form, row.control);
    if (!w)
      continue;
    if (!row.name.isEmpty())
      w->setAccessibleName(row.name);
    w->setProperty(kKind, unsigned(row.kind));
    if (row.kind == LabelFor) {
      auto* label = qobject_cast<QLabel*>(w);
      QWidget* target = row.target ? childNamed(form, row.target) : nullptr;
      // The captions carry no mnemonic, so a buddy adds the relation and nothing a player notices.
      if (label && target)
        label->setBuddy(target);
    }
  }
}

void setAccessibleDescription(TImage* image, const QString& description, Announce announce) {
  const bool changed = image->property(kDescription).toString() != description;
  image->setProperty(kDescription, description);
  if (changed || announce == Announce::Always) {
    QAccessibleEvent event(image, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace tk
