// tst_messagebox.cpp — the message box: captions, metrics-driven layout, wrapping, keys; the integer text it shows.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "common/inttext.h"
#include "toolkit/application.h"
#include "toolkit/errors.h"
#include "toolkit/messagebox.h"

// Checks the message box and the integer conversions used with it. Layout tests build the box
// without showing it and recompute its geometry from the font's metrics, so they hold for whatever
// font is installed. The key test runs the box modally and answers it from a timer.
class MessageBoxTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tk::TApplication> app_;

private slots:
  void initTestCase() { app_ = std::make_unique<tk::TApplication>(); }

  void theCaptionNamesTheKind() {
    QCOMPARE(TMessageForm("x", mtInformation).windowTitle(), QStringLiteral("Information"));
    QCOMPARE(TMessageForm("x", mtWarning).windowTitle(), QStringLiteral("Warning"));
  }

  void theLayoutFollowsTheFontsMetrics_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QStringLiteral("Да");
    QTest::newRow("one line") << QStringLiteral("Крути болты! Как - сказано в кнопке помощь в меню!");
    // Twelve repetitions make the text long enough to need several lines, which makes the label
    // taller than the 32 pixel icon.
    QTest::newRow("wrapped") << QString(QStringLiteral("Добро пожаловать на работу компьютерной мыши! ")).repeated(12);
  }
  void theLayoutFollowsTheFontsMetrics() {
    QFETCH(QString, text);
    TMessageForm box(text, mtInformation);
    const QFontMetrics fm(box.font());
    // W is the mean width of the 52 Latin letters and H the line height. Horizontal distances are
    // multiples of W, vertical ones of H, each rounded on its own as px does; rounding a sum
    // instead could differ by a pixel.
    const double W = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const int H = fm.height();
    const auto px = [](double v) { return int(std::lround(v)); };

    const QRect icon = box.iconLabel()->geometry();
    QCOMPARE(icon, QRect(px(2 * W), H, 32, 32));
    const QRect label = box.textLabel()->geometry();
    QCOMPARE(label.left(), px(2 * W) + 32 + px(2.5 * W));
    QCOMPARE(label.top(), H);
    // Wrapped at half the screen and never cut.
    QVERIFY(label.width() <= QApplication::primaryScreen()->geometry().width() / 2);
    // Measures the text again at the label's final width. The huge height keeps the rectangle from
    // limiting the wrapped text, so the result is the space it really needs.
    const QRect needed = fm.boundingRect(QRect(0, 0, label.width(), 100000), Qt::AlignLeft | Qt::TextWordWrap, text);
    QVERIFY(needed.height() <= label.height());
    QVERIFY(needed.width() <= label.width());

    const QRect ok = box.okButton()->geometry();
    QCOMPARE(ok.height(), px(1.75 * H));
    QCOMPARE(ok.width(), std::max(px(12.5 * W), fm.horizontalAdvance("OK") + 8));
    // The button sits below whichever is taller, the icon or the text, so a short message still
    // clears the 32 pixel icon.
    QCOMPARE(ok.top(), H + std::max(32, label.height()) + px(1.25 * H));
    // QRect::bottom() is top + height - 1, hence the + 1 here and for right() below. The centre
    // check allows one pixel for halving odd widths.
    QCOMPARE(box.height(), ok.bottom() + 1 + H);
    QVERIFY(std::abs(ok.center().x() - box.width() / 2) <= 1);
    QVERIFY(box.width() >= label.right() + 1 + px(2 * W));
  }

  void enterAndEscapeBothCloseTheBox_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }
  void enterAndEscapeBothCloseTheBox() {
    QFETCH(int, key);
    bool sent = false;
    // MessageDlg blocks until the box closes, so the key press has to be scheduled beforehand; the
    // timer fires inside the box's own event loop. The flag proves that the key was sent and that
    // the box wasn't closed by the fallback below alone.
    QTimer::singleShot(50, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        QTest::keyClick(box, Qt::Key(key));
        sent = true;
      }
    });
    QTimer::singleShot(3000, [] {  // never hang the suite
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        box->reject();
    });
    // Escape has to return mrOk just as Enter does, since OK is the only button.
    QCOMPARE(MessageDlg("Press a key", mtInformation, mbOK), int(mrOk));
    QVERIFY(sent);
  }

  void theBoxIsModalAndOwnedByNoWindow() {
    TMessageForm box("x", mtWarning);
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    QVERIFY(!box.parentWidget());
    QVERIFY(!box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(box.okButton()->isDefault());
  }

  void integersBecomeTextAndBack_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("negative") << -6 << "-6";
    QTest::newRow("hundred and three") << 103 << "103";
    QTest::newRow("largest") << 2147483647 << "2147483647";
    // Written as a subtraction because 2147483648 doesn't fit an int, so negating that literal
    // would start from a wider type.
    QTest::newRow("smallest") << int(-2147483647 - 1) << "-2147483648";
  }
  void integersBecomeTextAndBack() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(IntToStr(value), text);
    QCOMPARE(StrToInt(text), value);
  }

  void textThatIsNoIntegerIsRefused() {
    // Covers empty text, no digits, trailing letters and a number one above the largest int. Each
    // must throw, not return a partial or wrapped value.
    for (const char* bad : {"", "abc", "12a", "2147483648"})
      QVERIFY_THROWS_EXCEPTION(tk::Exception, StrToInt(QString::fromLatin1(bad)));
  }
};

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
