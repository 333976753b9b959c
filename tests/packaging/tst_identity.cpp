// tst_identity.cpp — each game's desktop identity: the same reverse-DNS name in every file that carries it, and its icons.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include "common/studio.h"
#include "support/sources.h"

// Checks that the packaging files of each game agree on one application id. The build passes the
// games in as a macro, gamesTable turns it into rows, and both tests run once per game. The first
// derives the id from the studio's web address and the package name; the second uses the id to
// find the desktop entry, metainfo and icons, then looks inside them.
class TstIdentity : public QObject {
  Q_OBJECT

  static QString read(const QString& path) {
    // A file that cannot be opened reads as empty text, so the callers' checks fail on it without
    // a separate test for existence.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll());
  }

  // The value of key in the [Desktop Entry] group; comments and other groups ignored.
  static QString desktopValue(const QString& text, const QString& key) {
    // The key must start a line and be followed directly by =, so "#Icon=" does not match Icon. An
    // absent key gives an empty string.
    const QRegularExpression re(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    return re.match(text).captured(1).trimmed();
  }

  // Counts distinct pixel values, alpha included, so one colour at two opacities counts as two. An
  // image that failed to load has none.
  static qsizetype colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        seen.insert(image.pixel(x, y));
    return seen.size();
  }

  static void gamesTable() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("appId");
    // The macro must be a string literal of the form program:package:id, with a comma between
    // games.
    const QStringList games = QStringLiteral(GAMES_IDENTITIES).split(',');
    QCOMPARE(games.size(), 2);
    for (const QString& g : games) {
      const QStringList f = g.split(':');
      QTest::newRow(qPrintable(f[0])) << f[0] << f[1] << f[2];
    }
  }

private slots:
  void theNameComesFromTheStudioAddressAndIsLowerCase_data() { gamesTable(); }
  void theDesktopEntryMetainfoAndIconsCarryTheName_data() { gamesTable(); }

  void theNameComesFromTheStudioAddressAndIsLowerCase() {
    QFETCH(QString, package);
    QFETCH(QString, appId);
    QStringList host = studio::webAddress.split('.');
    if (host.first() == QLatin1String("www"))
      host.removeFirst();
    std::reverse(host.begin(), host.end());
    QCOMPARE(appId, host.join('.') + '.' + package);
    QCOMPARE(appId, appId.toLower());
  }

  void theDesktopEntryMetainfoAndIconsCarryTheName() {
    QFETCH(QString, program);
    QFETCH(QString, appId);
    const QDir pkg(testing::sourcePath(QStringLiteral("packaging")));

    const QString desktop = read(pkg.filePath(appId + ".desktop"));
    QVERIFY2(!desktop.isEmpty(), "desktop entry named after the identity");
    QCOMPARE(desktopValue(desktop, "Icon"), appId);
    QCOMPARE(desktopValue(desktop, "StartupWMClass"), appId);
    // The slash keeps a longer program name with the same ending from matching, and nothing may
    // follow the name.
    QVERIFY(desktopValue(desktop, "Exec").endsWith('/' + program));

    const QString meta = read(pkg.filePath(appId + ".metainfo.xml"));
    QVERIFY(meta.contains("<id>" + appId + "</id>"));
    QVERIFY(meta.contains("<launchable type=\"desktop-id\">" + appId + ".desktop</launchable>"));
    QVERIFY(meta.contains("<binary>" + program + "</binary>"));

    for (int size : {16, 32, 48, 64, 128, 256}) {
      const QImage icon(pkg.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId)));
      // A missing or unreadable icon loads as a null image of size 0 x 0, so it fails here too.
      QCOMPARE(icon.size(), QSize(size, size));
      // Above 16 pixels a picture drawn for its size, with smooth edges and shading, not the
      // 16-colour window icon enlarged.
      if (size > 16)
        QVERIFY2(colours(icon) > 64, qPrintable(QStringLiteral("%1 px: %2 colours").arg(size).arg(colours(icon))));
    }

    QFile svg(pkg.filePath("icons/hicolor/scalable/apps/" + appId + ".svg"));
    QVERIFY2(svg.open(QIODevice::ReadOnly), "scalable icon");
    QXmlStreamReader xml(&svg);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    QCOMPARE(xml.attributes().value("viewBox"), QLatin1String("0 0 256 256"));
    // Reads on to the end because a fault further down shows only when the parser reaches it;
    // atEnd is also true after an error, so the loop stops.
    while (!xml.atEnd())
      xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  }
};

QTEST_MAIN(TstIdentity)
#include "tst_identity.moc"
