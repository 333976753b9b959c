// linux/screenreader.cpp — AT-SPI's ScreenReaderEnabled, which a screen reader such as Orca sets while it runs.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include "toolkit/screenreader.h"

namespace tk {

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kFlag = QStringLiteral("ScreenReaderEnabled");
constexpr int kAskTimeoutMs = 2000;

class Watcher : public QObject {
  Q_OBJECT
public:
  bool running = false;
  std::function<void(bool)> onChange;

  // Asked once, without waiting for the answer, then told of every change.
  Watcher() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
      return;  // no session bus, no screen reader to hear it
    bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kStatus << kFlag;
    auto* call = new QDBusPendingCallWatcher(bus.asyncCall(get, kAskTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* c) {
      const QDBusPendingReply<QDBusVariant> reply = *c;
      if (reply.isValid())
        set(reply.value().variant().toBool());
      c->deleteLater();
    });
  }

  void set(bool on) {
    if (on == running)
      return;
    running = on;
    if (onChange)
      onChange(on);
  }

public slots:
  void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface == kStatus && changed.contains(kFlag))
      set(changed.value(kFlag).toBool());
  }
};

Watcher* watcher = nullptr;

}  // namespace

bool screenReaderRunning() { return watcher && watcher->running; }

void watchScreenReader(std::function<void(bool)> onChange) {
  if (!watcher)
    watcher = new Watcher;  // lives as long as the program
  watcher->onChange = std::move(onChange);
}

}  // namespace tk

#include "screenreader.moc"
