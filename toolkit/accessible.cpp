// accessible.cpp — accessible interfaces of forms, picture boxes and labels; names and relations from a table.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessible.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <utility>

#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"

namespace tk {

namespace {

constexpr const char* kKind = "tkAccessibleKind";
constexpr const char* kDescription = "tkAccessibleDescription";

unsigned kindOf(const QWidget* w) { return w->property(kKind).toUInt(); }

// What a mouse click needs too: a shown, enabled control in a window no modal box blocks.
// Every Press that comes through accessibility asks this, when asked and again when it acts.
bool takesInput(const QWidget* w) {
  if (!w->isVisible() || !w->isEnabled())
    return false;
  const QWidget* modal = QApplication::activeModalWidget();
  return !modal || modal == w->window() || modal->isAncestorOf(w);
}

// Runs an action later, from the event loop, like a mouse click: the screen reader is answered
// first (a handler may open a modal box), and a box opened meanwhile still blocks it.
void actLater(QWidget* w, std::function<void(QWidget*)> act) {
  if (!takesInput(w))
    return;
  QTimer::singleShot(0, w, [w = QPointer<QWidget>(w), act = std::move(act)] {
    if (w && takesInput(w))
      act(w);
  });
}

// Any other action of a control (Qt's focus action) is refused where a click would be.
void otherAction(QAccessibleWidget* self, const QString& action) {
  if (takesInput(static_cast<QWidget*>(self->object())))
    self->QAccessibleWidget::doAction(action);
}

// Holds what the form last announced; its interface is a notification of the form, not drawn.
class Announcer : public QObject {
public:
  explicit Announcer(QWidget* form) : QObject(form) { setObjectName(QStringLiteral("tkAnnouncer")); }
  QString text;
};

// Found by its name: without Q_OBJECT it has no meta-object of its own to search by.
Announcer* announcerOf(const QWidget* form) {
  return dynamic_cast<Announcer*>(form->findChild<QObject*>(QStringLiteral("tkAnnouncer"), Qt::FindDirectChildrenOnly));
}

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

// A form's children are its readable controls, then its announcer once it has one.
class FormAccessible : public QAccessibleWidget {
public:
  explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}
  void doAction(const QString& action) override { otherAction(this, action); }

  QObjectList kids() const {
    QObjectList result;
    for (QWidget* w : readableChildren(widget()))
      result.append(w);
    if (Announcer* a = announcerOf(widget()))
      result.append(a);
    return result;
  }
  int childCount() const override { return int(kids().size()); }
  QAccessibleInterface* child(int index) const override {
    const QObjectList k = kids();
    return index >= 0 && index < k.size() ? QAccessible::queryAccessibleInterface(k.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() ? int(kids().indexOf(child->object())) : -1;
  }
};

// Not drawn and not reviewable (it is invisible); it only carries the text a screen reader speaks
// when the notification shows.
class AnnouncerAccessible : public QAccessibleObject {
public:
  explicit AnnouncerAccessible(Announcer* a) : QAccessibleObject(a) {}
  Announcer* announcer() const { return static_cast<Announcer*>(object()); }

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(announcer()->parent());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = true;
    return s;
  }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? announcer()->text : QString(); }
};

QAccessible::Role buttonRole(const QAbstractButton* b) {
  if (qobject_cast<const QCheckBox*>(b))
    return QAccessible::CheckBox;
  if (qobject_cast<const QRadioButton*>(b))
    return QAccessible::RadioButton;
  return QAccessible::Button;
}

// Every button of every window, the boxes' own included: Qt's own Press clicks whatever box is
// open; this one obeys it as a click does.
class ButtonAccessible : public QAccessibleWidget {
public:
  explicit ButtonAccessible(QAbstractButton* b) : QAccessibleWidget(b, buttonRole(b)) {}
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return QString(button()->text()).remove(QLatin1Char('&'));
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = button()->isCheckable();
    s.checked = button()->isChecked();
    s.pressed = button()->isDown();
    if (auto* push = qobject_cast<QPushButton*>(button()))
      s.defaultButton = push->isDefault();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != pressAction()) {
      otherAction(this, action);
      return;
    }
    actLater(button(), [](QWidget* w) { static_cast<QAbstractButton*>(w)->click(); });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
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
      otherAction(this, action);
      return;
    }
    actLater(image(), [](QWidget* w) { static_cast<TImage*>(w)->Click(); });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Sliders read and take their value as Qt's own do; a value written while a box blocks the
// slider changes nothing, as the mouse and the keys cannot change it then.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
  explicit SliderAccessible(QAbstractSlider* s) : QAccessibleWidget(s, QAccessible::Slider) {}
  QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface)
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value)
      return QString::number(slider()->value());
    return QAccessibleWidget::text(t);
  }
  void doAction(const QString& action) override { otherAction(this, action); }

  QVariant currentValue() const override { return slider()->value(); }
  void setCurrentValue(const QVariant& value) override {
    actLater(slider(), [v = value.toInt()](QWidget* w) { static_cast<QAbstractSlider*>(w)->setValue(v); });
  }
  QVariant maximumValue() const override { return slider()->maximum(); }
  QVariant minimumValue() const override { return slider()->minimum(); }
  QVariant minimumStepSize() const override { return slider()->singleStep(); }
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

// Interfaces for the toolkit's classes.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
  if (auto* a = dynamic_cast<Announcer*>(object))
    return new AnnouncerAccessible(a);
  if (!object || !object->isWidgetType())
    return nullptr;
  // Asked for the most derived class first, so Qt's own interfaces for buttons and sliders never come.
  if (auto* button = qobject_cast<QAbstractButton*>(object))
    return new ButtonAccessible(button);
  if (auto* slider = qobject_cast<QAbstractSlider*>(object))
    return new SliderAccessible(slider);
  if (className == QLatin1String("tk::TForm"))
    return new FormAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1String("tk::TImage"))
    return new ImageAccessible(static_cast<TImage*>(object));
  if (className == QLatin1String("tk::TLabel"))
    return new LabelAccessible(static_cast<TLabel*>(object));
  return nullptr;
}

}  // namespace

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
    if (row.kind == Describes) {
      auto* label = qobject_cast<QLabel*>(w);
      QWidget* target = row.target ? childNamed(form, row.target) : nullptr;
      if (label && target) {
        const QString before = target->accessibleDescription();
        target->setAccessibleDescription(before.isEmpty() ? label->text() : before + QStringLiteral(", ") + label->text());
      }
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

void announce(QWidget* form, const QString& text) {
  if (!form->isActiveWindow())
    return;  // a screen reader speaks for the window the player is in
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(form, text);
  event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);  // a newer tick outdates the last
  QAccessible::updateAccessibility(&event);
#else
  Announcer* a = announcerOf(form);
  if (!a) {
    a = new Announcer(form);
    QAccessibleEvent created(a, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
  }
  a->text = text;
  QAccessibleEvent shown(a, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
#endif
}

}  // namespace tk
