// tst_forms.cpp — forms and controls: declared layout, activation record, close, keys, wheel, buttons, handler boundary.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "support/input.h"
#include "support/modal.h"
#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/errors.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/messagebox.h"
#include "toolkit/placement.h"
#include "toolkit/speedbutton.h"

using namespace tk;

namespace {

// The border and icons given here are what theDescriptionSetsWindowAndControls checks on the real
// window: fixed size, a minimise button and no maximise button. The client size excludes the
// frame.
const FormDecl kMainDecl{
    .caption = QStringLiteral("Main"),
    .position = {40, 30},
    .clientSize = {200, 120},
    .border = BorderStyle::bsSingle,
    .borderIcons = biSystemMenu | biMinimize,
    .color = clBtnFace,
};

// Row order sets stacking order, so moving a row changes which control lies on top. Each name is
// the string MainForm gives the matching member, and bounds are x, y, width, height: "go" spans x
// 8 to 105, clear of "text" at 120.
const ControlDecl kMainControls[] = {
    {.name = "go", .bounds = {8, 8, 97, 41}, .caption = QStringLiteral("СТАРТ"), .font = {24, clRed}},
    {.name = "off", .bounds = {8, 60, 97, 41}, .caption = QStringLiteral("СТОП"), .font = {24, clRed},
     .options = Disabled},
    {.name = "text", .bounds = {120, 8, 70, 37}, .caption = QStringLiteral("0"), .font = {32, clRed},
     .options = Transparent},
};

// Records what reaches the form, so tests compare counters and key lists instead of watching the
// screen. Tests may replace handlers such as OnClose, but the ones set in the constructor feed
// these records.
class MainForm : public TForm {
public:
  // The controls are both members and children of the form. Members are destroyed before the
  // QObject base deletes its remaining children, so each has left the parent by then and is not
  // deleted twice.
  TSpeedButton go{this, "go"};
  TSpeedButton off{this, "off"};
  TLabel text{this, "text"};
  int activations = 0;
  QList<Word> keys;
  int wheelDowns = 0, wheelUps = 0;
  MainForm() : TForm("main") {
    // Members are constructed before this body runs, so the named controls already exist when the
    // declarations are loaded.
    load(kMainDecl, kMainControls);
    OnActivate = [this] { ++activations; };
    // The key is recorded but left unchanged, and the order of arrival is kept for comparison.
    OnKeyDown = [this](Word& key, TShiftState) { keys << key; };
    OnMouseWheelDown = [this](TShiftState, QPoint, bool&) { ++wheelDowns; };
    OnMouseWheelUp = [this](TShiftState, QPoint, bool&) { ++wheelUps; };
  }
};

// A second form with no controls. It counts its own activations so that tests can wait until it
// really has the focus before going on.
class OtherForm : public TForm {
public:
  int activations = 0;
  OtherForm() : TForm("other") {
    load({.caption = "Other", .position = {300, 40}, .clientSize = {100, 60},
          .border = BorderStyle::bsToolWindow, .borderIcons = biSystemMenu, .color = clBtnFace},
         {});
    OnActivate = [this] { ++activations; };
  }
};

}  // namespace

// One TApplication serves the whole run, while both forms are made anew for each test and each
// data row, so counters start at zero and no handler carries over from one test to the next.
class FormsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TApplication> app_;
  // CreateForm fills these two pointers and DestroyForms sets them back to null, which cleanup
  // verifies.
  MainForm* main_ = nullptr;
  OtherForm* other_ = nullptr;

private slots:
  void initTestCase() { app_ = std::make_unique<TApplication>(); }

  void init() {
    // Order matters: the form created first becomes the main form and the parent of the later one.
    Application->CreateForm(main_);
    Application->CreateForm(other_);
    main_->Show();
    // Waiting here lets the first activation arrive before a test starts, so activations is
    // already 1 in the test body.
    QVERIFY(QTest::qWaitForWindowActive(main_));
  }
  void cleanup() {
    // A test's OnException handler may hold references to that test's locals, which are gone by
    // now, so it is dropped before anything else can raise a message.
    Application->OnException = nullptr;
    Application->DestroyForms();
    QVERIFY(!main_ && !other_);
    if (app_->Terminated()) {  // an ended program shows nothing more: start a fresh one
      // Calls still queued on the application object would otherwise run in the next test's event
      // loop.
      QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
      // The old object must go first: assigning make_unique directly would construct the new
      // TApplication while the old one still existed.
      app_.reset();
      app_ = std::make_unique<TApplication>();
    }
  }

  void theDescriptionSetsWindowAndControls() {
    QCOMPARE(main_->windowTitle(), QStringLiteral("Main"));
    QCOMPARE(main_->size(), QSize(200, 120));
    // Equal minimum and maximum sizes are how a window that the user cannot resize shows itself in
    // Qt.
    QCOMPARE(main_->minimumSize(), main_->maximumSize());
    QVERIFY(!main_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(main_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(main_->go.geometry(), QRect(8, 8, 97, 41));
    QCOMPARE(main_->go.font().pixelSize(), 24);
    QVERIFY(!main_->off.isEnabled());
    QCOMPARE(main_->text.text(), QStringLiteral("0"));
    QVERIFY(main_->text.Transparent());
    // Later rows lie above earlier ones.
    QCOMPARE(main_->children().indexOf(&main_->text) > main_->children().indexOf(&main_->go), true);
  }

  void theFirstFormIsMainAndOwnsTheOthers() {
    QCOMPARE(Application->MainForm(), static_cast<TForm*>(main_));
    // The other form has a parent widget and is still a window of its own, so it belongs to the
    // main form without being drawn inside it. Creating it does not show it.
    QCOMPARE(other_->parentWidget(), static_cast<QWidget*>(main_));
    QVERIFY(other_->isWindow());
    QVERIFY(!other_->isVisible());
  }

  void theDesignedFontCoversCyrillic() {
    // QFontInfo describes the font actually in use, not the one asked for, so a substituted family
    // is the one examined.
    const QFontInfo info(main_->go.font());
    QVERIFY2(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Cyrillic),
             qPrintable(info.family()));
  }

  // An auto-sized label fits its text, but a label not on screen is measured only when first shown: the
  // difficulty window, made at start and hidden, costs no font loading before the main window maps.
  void anAutoSizedLabelFitsItsTextOnceShown() {
    QWidget window;
    window.resize(300, 100);
    TLabel label(&window);
    label.setGeometry(10, 10, 20, 13);
    label.setCaption(QStringLiteral("СЛОЖНОСТЬ:"));
    QCOMPARE(label.size(), QSize(20, 13));  // hidden: as designed
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(label.size(), label.sizeHint());
    // Without this, a size hint no larger than the designed 20 pixels would let the comparison
    // above pass with no growth.
    QVERIFY(label.width() > 20);
    label.setCaption(QStringLiteral("СЛОЖНОСТЬ: очень сложно"));  // on screen: at once
    QCOMPARE(label.size(), label.sizeHint());
    window.hide();
    label.setCaption(QStringLiteral("легко"));  // hidden again: when shown again
    // The label still has the width of the long text while its hint already fits the short one,
    // which proves that measuring was put off.
    QVERIFY(label.width() > label.sizeHint().width());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(label.size(), label.sizeHint());
  }

  // An activation counts only when the focus moves from one form to another. The main form goes
  // from 1 to 2 when the other form hides, and asking again for focus it already has leaves it at
  // 2.
  void activationRunsWhenFocusComesFromAnotherForm() {
    QCOMPARE(main_->activations, 1);  // first show
    other_->Show();
    QTRY_COMPARE(other_->activations, 1);
    other_->Hide();  // the main form takes the focus back
    QTRY_COMPARE(main_->activations, 2);
    main_->activateWindow();  // focus already there: no new activation
    // A wrong extra activation would arrive through the event loop, so it is given time to show up
    // before the count is checked.
    QTest::qWait(20);
    QCOMPARE(main_->activations, 2);
  }

  // A box takes the window focus for a while, but the record must go on naming the main form.
  // Otherwise, closing a box would look like a return from another form and run OnActivate again.
  void messageBoxesNeverChangeTheActivationRecord() {
    const int before = main_->activations;
    testing::answerBoxes([] { MessageDlg("hello", mtInformation, mbOK); });
    Application->OnException = nullptr;
    testing::answerBoxes([] { Application->ShowException("broken"); });
    // The focus must be back on the main form before the count is compared, or a late activation
    // would go unnoticed.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(main_));
    QCOMPARE(Application->ActivationRecord(), static_cast<TForm*>(main_));
    QCOMPARE(main_->activations, before);
  }

  // Forms hidden by minimising must be told apart from forms the program hid itself: only the
  // former come back, and at their old position.
  void minimisingTheMainFormTakesTheOthersAlongAndBringsThemBack() {
    other_->Show();
    QTRY_COMPARE(other_->activations, 1);
    const QPoint at = other_->pos();
    main_->setWindowState(Qt::WindowMinimized);
    QVERIFY(!other_->isVisible());
    main_->setWindowState(Qt::WindowNoState);
    QVERIFY(other_->isVisible());
    QCOMPARE(other_->pos(), at);
    // One the program hid meanwhile stays hidden.
    main_->setWindowState(Qt::WindowMinimized);
    // The form is already off the screen here, so this call changes only what should happen on
    // restore.
    other_->Hide();
    main_->setWindowState(Qt::WindowNoState);
    QVERIFY(!other_->isVisible());
  }

  void closingAnotherFormOnlyHidesIt() {
    other_->Show();
    QTRY_COMPARE(other_->activations, 1);
    other_->close();
    QVERIFY(!other_->isVisible());
    QVERIFY(!Application->Terminated());
    QVERIFY(other_);  // still alive with its state
  }

  // The handler closes the form again from inside its own close. The inner call must not run the
  // handler a second time, or it would recurse without end.
  void closingTheMainFormRunsItsHandlerOnceThenEndsTheProgram() {
    int closes = 0;
    main_->OnClose = [&](TCloseAction&) {
      ++closes;
      main_->close();  // a second close while the first is under way
    };
    main_->close();
    QCOMPARE(closes, 1);
    QVERIFY(Application->Terminated());
  }

  // The window shown while the main form is hidden stands in for it: the
  // window system's close of it (Alt+F4, a taskbar's close) ends the program.
  // Qt 6.4 on Wayland hands the compositor's close to QWindow::close(), which
  // reaches the form unmarked as spontaneous.
  void theWindowSystemsCloseOfAnotherFormEndsTheProgramOnlyWhileTheMainFormIsHidden_data() {
    // "how" selects the route of the close and "ends" is the expected outcome. Only the rows where
    // the main form is hidden and the close comes from outside the program expect it to end.
    QTest::addColumn<bool>("mainShown");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("main shown, window system") << true << "window system" << false;
    QTest::newRow("main hidden, window system") << false << "window system" << true;
    QTest::newRow("main shown, through QWindow::close") << true << "QWindow" << false;
    QTest::newRow("main hidden, through QWindow::close") << false << "QWindow" << true;
    // The program's own Close hides just that form even while the main form is hidden, so the
    // route matters as well as the visibility.
    QTest::newRow("main hidden, the program's own Close") << false << "Close" << false;
  }
  void theWindowSystemsCloseOfAnotherFormEndsTheProgramOnlyWhileTheMainFormIsHidden() {
    QFETCH(bool, mainShown);
    QFETCH(QString, how);
    QFETCH(bool, ends);
    int mainCloses = 0, otherCloses = 0;
    main_->OnClose = [&](TCloseAction&) { ++mainCloses; };
    other_->OnClose = [&](TCloseAction&) { ++otherCloses; };
    other_->Show();
    if (!mainShown)
      main_->Hide();
    if (how == u"window system")
      testing::closeFromWindowSystem(other_);
    else if (how == u"QWindow")
      other_->windowHandle()->close();
    else
      other_->Close();
    // When the program ends, the close is handed to the main form: its OnClose runs once and the
    // other form's not at all. In the remaining rows the other form's handler runs once and the
    // main form's stays silent.
    QCOMPARE(mainCloses, ends ? 1 : 0);
    QCOMPARE(otherCloses, ends ? 0 : 1);
    QCOMPARE(Application->Terminated(), ends);
    QCOMPARE(other_->isVisible(), ends);  // hidden by its close, or left for the program's end
  }

  // The exception leaves OnClick in the middle of Qt's event delivery, which does not support
  // exceptions passing through it, so it has to be caught at the handler boundary and turned into
  // a message.
  void anExceptionEndsOnlyItsHandler() {
    QStringList shown;
    Application->OnException = [&](const QString& t) { shown << t; };
    int after = 0;
    main_->go.OnClick = [&] {
      throw Exception(QStringLiteral("JPEG error #53"));
      ++after;
    };
    QTest::mouseClick(&main_->go, Qt::LeftButton);
    // The message gains a closing full stop on its way: "JPEG error #53" is reported as "JPEG
    // error #53."
    QCOMPARE(shown, QStringList{QStringLiteral("JPEG error #53.")});
    QCOMPARE(after, 0);
    // The program goes on.
    main_->go.OnClick = [&] { ++after; };
    QTest::mouseClick(&main_->go, Qt::LeftButton);
    QCOMPARE(after, 1);
  }

  void aSpeedButtonClicksOnReleaseOverItselfOnly() {
    int clicks = 0;
    main_->go.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&main_->go, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QTest::mousePress(&main_->go, Qt::LeftButton);
    // The button is 97 by 41, so (200, 200) in its own coordinates lies well outside and the press
    // is abandoned.
    QTest::mouseRelease(&main_->go, Qt::LeftButton, {}, QPoint(200, 200));  // released elsewhere
    QCOMPARE(clicks, 1);
    QTest::mouseClick(&main_->go, Qt::RightButton);
    QCOMPARE(clicks, 1);
    main_->off.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&main_->off, Qt::LeftButton);  // disabled
    QCOMPARE(clicks, 1);
  }

  void aSpeedButtonNeverTakesFocusNorKeys() {
    int clicks = 0;
    main_->go.OnClick = [&] { ++clicks; };
    QCOMPARE(main_->go.focusPolicy(), Qt::NoFocus);
    // Qt::NoFocus governs Tab and mouse clicks, not an explicit setFocus, so the keys are tried
    // after the strongest request for focus. Space and Return, which commonly press a button, must
    // still do nothing.
    main_->go.setFocus();
    QTest::keyClick(&main_->go, Qt::Key_Space);
    QTest::keyClick(&main_->go, Qt::Key_Return);
    QCOMPARE(clicks, 0);
  }

  void aSpeedButtonDrawsItsStates() {
    // Idle: no edge of its own.
    QImage idle = main_->go.grab().toImage();
    QVERIFY(QColor(idle.pixel(0, 0)) != clBtnHighlight && QColor(idle.pixel(0, 0)) != clBtnShadow);
    // Hover: raised edge.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), main_->go.mapToGlobal(QPointF(5, 5)));
    // The event is sent by hand, so the hover state does not depend on where the real pointer is.
    QApplication::sendEvent(&main_->go, &enter);
    QImage hover = main_->go.grab().toImage();
    // Column 5 keeps clear of the corners, where the light and dark edges meet. Raised means
    // highlight on top and shadow below; held down swaps the two.
    QCOMPARE(QColor(hover.pixel(5, 0)), clBtnHighlight);
    QCOMPARE(QColor(hover.pixel(5, hover.height() - 1)), clBtnShadow);
    // Held down: sunken edge.
    main_->go.setDown(true);
    QImage down = main_->go.grab().toImage();
    QCOMPARE(QColor(down.pixel(5, 0)), clBtnShadow);
    QCOMPARE(QColor(down.pixel(5, down.height() - 1)), clBtnHighlight);
    main_->go.setDown(false);
    // Disabled: engraved caption in both edge colours, no edge.
    QImage off = main_->off.grab().toImage();
    bool light = false, dark = false;
    // The text's exact pixels depend on the font, so the whole area is searched for each edge
    // colour instead of testing fixed points. The outermost columns are left out.
    for (int y = 0; y < off.height(); ++y)
      for (int x = 1; x < off.width() - 1; ++x) {
        light |= QColor(off.pixel(x, y)) == clBtnHighlight;
        dark |= QColor(off.pixel(x, y)) == clBtnShadow;
      }
    QVERIFY(light && dark);
  }

  // Modifiers neither block a key nor change its code, and releases add nothing to the list, so
  // four presses give four entries.
  void keysReachTheFormAsVirtualKeyCodesWithRepeats() {
    QTest::keyClick(main_, Qt::Key_Up);
    QTest::keyClick(main_, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    // The last argument marks the event as an auto-repeat, as when a key is held down. It must be
    // recorded like a first press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(main_, &repeat);
    QTest::keyClick(main_, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(main_->keys, (QList<Word>{VK_UP, VK_LEFT, VK_DOWN, VK_RIGHT}));
  }

  void theWheelRaisesOneEventPerNotchFromAnyChild_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("ups");
    // Qt reports 120 units per notch, negative when the wheel turns towards the user, so -240
    // counts as two downs.
    QTest::newRow("one notch") << QList<int>{-120} << 1 << 0;
    QTest::newRow("double notch") << QList<int>{-240} << 2 << 0;
    QTest::newRow("half, then half") << QList<int>{-60, -60} << 1 << 0;
    QTest::newRow("half only") << QList<int>{-60} << 0 << 0;
    // The running sum goes -60, 0, -60 and never reaches -120, so no event is raised. Adding up
    // only the downward steps would wrongly give one.
    QTest::newRow("away counts against") << QList<int>{-60, 60, -60} << 0 << 0;
    QTest::newRow("up") << QList<int>{120} << 0 << 1;
    // Eight steps of -15 add up to exactly -120, so remainders must be kept between events or
    // smooth-scrolling devices would never produce a notch.
    QTest::newRow("fine steps") << QList<int>{-15, -15, -15, -15, -15, -15, -15, -15} << 1 << 0;
  }
  void theWheelRaisesOneEventPerNotchFromAnyChild() {
    QFETCH(QList<int>, deltas);
    QFETCH(int, downs);
    QFETCH(int, ups);
    for (int d : deltas)
      testing::turnWheel(&main_->text, d);  // the label passes it on to its window
    QCOMPARE(main_->wheelDowns, downs);
    QCOMPARE(main_->wheelUps, ups);
  }

  // Qt on X11 reports a vertical notch on the horizontal axis while Alt is held.
  void aNotchCountsWhateverModifierIsHeld_data() {
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("ups");
    // With Alt held the horizontal value is read as the vertical one, sign included: -120 is one
    // down and 120 is one up.
    QTest::newRow("Alt, down") << QPoint(-120, 0) << int(Qt::AltModifier) << 1 << 0;
    QTest::newRow("Alt, up") << QPoint(120, 0) << int(Qt::AltModifier) << 0 << 1;
    QTest::newRow("Alt, left on the vertical axis") << QPoint(0, -120) << int(Qt::AltModifier) << 1 << 0;
    QTest::newRow("Ctrl") << QPoint(0, -120) << int(Qt::ControlModifier) << 1 << 0;
    QTest::newRow("Shift") << QPoint(0, -120) << int(Qt::ShiftModifier) << 1 << 0;
    QTest::newRow("Ctrl+Alt+Shift") << QPoint(-120, 0) << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)
                                    << 1 << 0;
    // The same horizontal value as in the first row, but without Alt it is a real sideways tilt
    // and must be ignored.
    QTest::newRow("a tilt without Alt is no notch") << QPoint(-120, 0) << int(Qt::NoModifier) << 0 << 0;
  }
  void aNotchCountsWhateverModifierIsHeld() {
    QFETCH(QPoint, angle);
    QFETCH(int, modifiers);
    QFETCH(int, downs);
    QFETCH(int, ups);
    testing::turnWheel(&main_->text, angle, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(main_->wheelDowns, downs);
    QCOMPARE(main_->wheelUps, ups);
  }

  // Outer frames of 410 × 420 (the client area plus a window manager's frame).
  void aWindowMovesTheLeastDistanceToFitTheScreen_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("designed");
    QTest::addColumn<QPoint>("placed");
    QTest::newRow("1024×768: as designed") << QRect(0, 0, 1024, 768) << QPoint(387, 235) << QPoint(387, 235);
    // 235 + 420 = 655, so the frame ends exactly at the area's edge and must not be moved.
    QTest::newRow("exactly filling the bottom edge") << QRect(0, 0, 1024, 655) << QPoint(387, 235)
                                                      << QPoint(387, 235);
    // The bottom would be at 655 in an area 512 high, so y becomes 512 - 420 = 92. The right edge,
    // 387 + 410 = 797, fits within 911, so x stays.
    QTest::newRow("1366×768 at 150 %") << QRect(0, 0, 911, 512) << QPoint(387, 235) << QPoint(387, 92);
    QTest::newRow("1024×600 netbook") << QRect(0, 0, 1024, 600) << QPoint(387, 235) << QPoint(387, 180);
    QTest::newRow("800×600, right edge too") << QRect(0, 0, 800, 600) << QPoint(445, 184) << QPoint(390, 180);
    QTest::newRow("panel on top") << QRect(0, 30, 1024, 570) << QPoint(300, 10) << QPoint(300, 30);
    QTest::newRow("panel at the left") << QRect(48, 0, 976, 768) << QPoint(20, 100) << QPoint(48, 100);
    // Aligning the right edge would give x = 400 - 410 = -10. The top-left limit wins, so both
    // coordinates end at 0 and the title bar stays within reach.
    QTest::newRow("larger than the area: top-left kept inside") << QRect(0, 0, 400, 400) << QPoint(387, 235)
                                                                << QPoint(0, 0);
    // Limits count from the area's own origin: x is at most 1024 + 1280 - 410 = 1894 and y at most
    // 1024 - 420 = 604.
    QTest::newRow("second screen") << QRect(1024, 0, 1280, 1024) << QPoint(2000, 900) << QPoint(1894, 604);
  }
  void aWindowMovesTheLeastDistanceToFitTheScreen() {
    QFETCH(QRect, area);
    QFETCH(QPoint, designed);
    QFETCH(QPoint, placed);
    QCOMPARE(fitWithin(designed, QSize(410, 420), area), placed);
  }

  void aBoxIsCentredByItsOuterFrame_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("placed");
    QTest::newRow("1024×768") << QRect(0, 0, 1024, 768) << QSize(300, 140) << QPoint(362, 314);
    // Odd remainders round down: (1366 - 301) / 2 = 532.5 gives 532, and (768 - 141) / 2 = 313.5
    // gives 313.
    QTest::newRow("odd sizes") << QRect(0, 0, 1366, 768) << QSize(301, 141) << QPoint(532, 313);
    // The screen's origin is added to the half difference: 1920 + (1280 - 300) / 2 = 2410.
    QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QSize(300, 140) << QPoint(2410, 442);
  }
  void aBoxIsCentredByItsOuterFrame() {
    QFETCH(QRect, screen);
    QFETCH(QSize, outer);
    QFETCH(QPoint, placed);
    QCOMPARE(centredIn(screen, outer), placed);
  }

  // A busy window manager may tell where it put a window only after the window is first on the screen; a move
  // then is still its own and is mended, while one a moment later is the player's and stays.
  void aWindowPutElsewhereAsItOpensGoesBackWhileOneMovedLaterStays() {
    QWidget window;
    window.resize(300, 140);
    const QRect screen = QApplication::primaryScreen()->geometry();
    // The position is passed as a function of the outer size because the frame is added by the
    // window manager and its size is not known before the window is shown.
    placeByFrame(&window, [screen](QSize outer) { return centredIn(screen, outer); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint centred = centredIn(screen, window.frameGeometry().size());
    // Window managers move windows asynchronously, so the position is polled. For a window, pos()
    // is the frame's corner and therefore comparable with a position worked out from the frame
    // size.
    QTRY_COMPARE(window.pos(), centred);

    window.move(centred + QPoint(0, -20));  // as a window manager that took the corner for the client's
    QTRY_COMPARE_WITH_TIMEOUT(window.pos(), centred, 400);

    // This pause lets the opening period run out, so the next move counts as the player's.
    // Shortening it could make the window snap back.
    QTest::qWait(700);
    const QPoint dragged = centred + QPoint(50, 30);
    window.move(dragged);
    // Gives a mistaken correction time to happen before the position is checked.
    QTest::qWait(100);
    QCOMPARE(window.pos(), dragged);
  }

  void controlsTellAssistiveTechnologyWhatTheyAre() {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&main_->go);
    QVERIFY(button);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("СТАРТ"));
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(&main_->text);
    QVERIFY(label);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("0"));
    // This local control is destroyed when the test returns, before cleanup destroys its parent
    // form, so it is gone from the form's children by then.
    TImage picture(main_, "picture");
    QAccessibleInterface* graphic = QAccessible::queryAccessibleInterface(&picture);
    QVERIFY(graphic);
    QCOMPARE(graphic->role(), QAccessible::Graphic);
    QCOMPARE(graphic->text(QAccessible::Name), QString());  // never its object name
  }
};

// The macro creates the QApplication before the test object, so initTestCase can build a
// TApplication on top of it. The moc file is included below because the Q_OBJECT class is defined
// in this source file, not in a header.
QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
