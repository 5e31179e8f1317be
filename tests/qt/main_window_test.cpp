// The window as the user meets it: the fifteen controls, the frame, the keyboard and the event
// table.
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "layout/window_layout.h"
#include "test_window.h"
#include "text/text_ops.h"

using namespace quorvane;
using quorvane::test_support::TestWindow;

namespace {

// Picks which widget-specific block of the switch in control() checks a row; Picture is the one
// kind with no class to cast to.
enum class Kind { Log, Line, Button, Picture, Label };

}  // namespace

// Registers Kind with Qt's meta-type system so QTest::addColumn<Kind> and QFETCH can carry it as
// test data; the macro has to stand outside any namespace, so it comes after the anonymous one
// closes.
Q_DECLARE_METATYPE(Kind)

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void windowFrame();
  void control_data();
  void control();
  void tabOrderStartsAwayFromTheCaptchaBox();
  void escapeCloses_data();
  void escapeCloses();
  void enterKeepsTheFocus();
  void captchaBoxRefusesAnEighthCharacter();
  void passwordShowsStarsAndReadsBackTheText();
  void eventTable_data();
  void eventTable();
};

void MainWindowTest::windowFrame() {
  TestWindow t;
  QCOMPARE(t.window.windowTitle(), QStringLiteral("QuorvaneV1.5"));
  // Equal minimum and maximum sizes fix the window at 744 × 600, so it cannot be resized.
  QCOMPARE(t.window.minimumSize(), QSize(744, 600));
  QCOMPARE(t.window.maximumSize(), QSize(744, 600));
  const Qt::WindowFlags flags = t.window.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
  // Closing must only hide the window: escapeCloses reads t.window after Escape, so the object has
  // to outlive the close.
  QVERIFY(!t.window.testAttribute(Qt::WA_DeleteOnClose));
  // The window fills its own background with its palette's Button colour rather than the Window
  // colour.
  QCOMPARE(t.window.backgroundRole(), QPalette::Button);
  QVERIFY(t.window.autoFillBackground());
  // Centred on the screen it was made on, by the outer frame's corner.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // CentredTopLeft gives an offset within the screen. Adding screen.topLeft() keeps the check
  // right when the primary screen does not start at (0, 0).
  const ScreenPoint corner = CentredTopLeft(screen.width(), screen.height());
  QCOMPARE(t.window.pos(), screen.topLeft() + QPoint(corner.x, corner.y));
}

// One row per control, fifteen in all, each looked up by objectName. Places are in window
// coordinates, as widget->geometry() reports them for a direct child. The caption is the starting
// text of a line edit and the shown text of a button or label; the log box and picture boxes do
// not use it.
void MainWindowTest::control_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<Kind>("kind");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("caption");
  const auto row = [](const char* name, Kind kind, QRect place, const char* caption) {
    // The row's tag and the objectName looked up are the same string; names and captions are
    // Chinese, so both are read as UTF-8.
    QTest::newRow(name) << QString::fromUtf8(name) << kind << place << QString::fromUtf8(caption);
  };
  row("编辑框1", Kind::Log, QRect(0, 208, 752, 392), "");
  row("编辑框2", Kind::Line, QRect(376, 8, 120, 32), "1219760");
  row("编辑框3", Kind::Line, QRect(376, 62, 120, 32), "");
  row("编辑框4", Kind::Line, QRect(376, 104, 120, 32), "");
  row("编辑框5", Kind::Line, QRect(376, 144, 56, 32), "");
  row("按钮1", Kind::Button, QRect(568, 144, 80, 40), "登录");
  row("按钮2", Kind::Button, QRect(512, 8, 88, 32), "查询");
  row("按钮3", Kind::Button, QRect(664, 144, 72, 40), "注销账号");
  row("清空内容", Kind::Button, QRect(632, 8, 88, 32), "清空内容");
  row("图片框1", Kind::Picture, QRect(4, 16, 320, 180), "");
  row("图片框2", Kind::Picture, QRect(440, 144, 112, 40), "");
  row("标签1", Kind::Label, QRect(336, 64, 40, 24), "账号:");
  row("标签2", Kind::Label, QRect(334, 16, 40, 24), "AV号:");
  row("标签3", Kind::Label, QRect(337, 110, 39, 24), "密码:");
  row("标签4", Kind::Label, QRect(328, 152, 48, 24), "验证码:");
}

void MainWindowTest::control() {
  QFETCH(QString, name);
  QFETCH(Kind, kind);
  QFETCH(QRect, place);
  QFETCH(QString, caption);
  TestWindow t;
  // findChild searches all descendants, so only the parent check below pins each control directly
  // on the window.
  auto* widget = t.window.findChild<QWidget*>(name);
  QVERIFY(widget != nullptr);
  QCOMPARE(widget->parentWidget(), &t.window);
  QCOMPARE(widget->geometry(), place);
  QVERIFY(widget->isEnabled());
  // isHidden rather than isVisible: the window is never shown in this test, so isVisible would be
  // false for every child.
  QVERIFY(!widget->isHidden());

  switch (kind) {
    case Kind::Log: {
      auto* log = qobject_cast<QPlainTextEdit*>(widget);
      QVERIFY(log != nullptr);
      QVERIFY(log->toPlainText().isEmpty());
      QVERIFY(!log->isReadOnly());
      QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      // With tabChangesFocus off, Tab in the log box stays in the text instead of moving the
      // focus.
      QVERIFY(!log->tabChangesFocus());
      // A maximumBlockCount of 0 means no limit, so the log never drops old lines to stay under a
      // count.
      QCOMPARE(log->maximumBlockCount(), 0);
      QCOMPARE(log->palette().color(QPalette::Base), QColor(Qt::white));
      QCOMPARE(log->palette().color(QPalette::Text), QColor(Qt::black));
      QCOMPARE(widget->focusPolicy(), Qt::StrongFocus);
      break;
    }
    case Kind::Line: {
      auto* edit = qobject_cast<QLineEdit*>(widget);
      QVERIFY(edit != nullptr);
      QCOMPARE(edit->text(), caption);
      QVERIFY(!edit->isReadOnly());
      QVERIFY(edit->hasFrame());
      QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::white));
      QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::black));
      QCOMPARE(widget->focusPolicy(), Qt::StrongFocus);
      break;
    }
    case Kind::Button: {
      auto* button = qobject_cast<QPushButton*>(widget);
      QVERIFY(button != nullptr);
      QCOMPARE(button->text(), caption);
      // No button may be default or auto-default, so no button claims the Return key;
      // enterKeepsTheFocus checks the same thing from the keyboard.
      QVERIFY(!button->autoDefault());
      QVERIFY(!button->isDefault());
      // Tested as a bit: StrongFocus includes TabFocus, so either policy passes as long as Tab can
      // reach the button.
      QVERIFY(widget->focusPolicy() & Qt::TabFocus);
      break;
    }
    case Kind::Picture:
      // The picture box's own class is not named here; the check only rules out an edit or a
      // label.
      QVERIFY(qobject_cast<QLineEdit*>(widget) == nullptr);
      QVERIFY(qobject_cast<QLabel*>(widget) == nullptr);
      QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
      break;
    case Kind::Label: {
      auto* label = qobject_cast<QLabel*>(widget);
      QVERIFY(label != nullptr);
      QCOMPARE(label->text(), caption);
      QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
      break;
    }
  }
}

// Every focus 编辑框5 gains fetches a captcha, so activating the window must put the focus
// somewhere else.
void MainWindowTest::tabOrderStartsAwayFromTheCaptchaBox() {
  TestWindow t;
  QVERIFY(t.Show());
  QCOMPARE(QApplication::focusWidget(), t.find<QLineEdit>("编辑框2"));
  // An empty log shows that no captcha request ran: the 编辑框5 row of eventTable shows that gaining
  // focus writes a 获取验证码中… line.
  QVERIFY(t.controls().ReadContent(EditBox::编辑框1).empty());
}

void MainWindowTest::escapeCloses_data() {
  QTest::addColumn<QString>("focus");
  // The rows cover the multi-line log box, line edits and buttons: Escape must close the window
  // whichever of them has the focus.
  QTest::newRow("log box") << QStringLiteral("编辑框1");
  QTest::newRow("AV number") << QStringLiteral("编辑框2");
  QTest::newRow("password") << QStringLiteral("编辑框4");
  QTest::newRow("query button") << QStringLiteral("按钮2");
  QTest::newRow("login button") << QStringLiteral("按钮1");
}

void MainWindowTest::escapeCloses() {
  QFETCH(QString, focus);
  TestWindow t;
  QVERIFY(t.Show());
  auto* target = t.window.findChild<QWidget*>(focus);
  target->setFocus();
  // The focus change can arrive through the window system after setFocus returns, so the test
  // polls for it rather than reading it once.
  QTRY_COMPARE(QApplication::focusWidget(), target);
  QTest::keyClick(target, Qt::Key_Escape);
  // The close can be handled after keyClick returns, so the test polls; reading t.window stays
  // valid because the window is not deleted on close.
  QTRY_VERIFY(!t.window.isVisible());
}

void MainWindowTest::enterKeepsTheFocus() {
  TestWindow t;
  QVERIFY(t.Show());
  auto* av = t.find<QLineEdit>("编辑框2");
  // Return in a line edit clicks nothing: the focus stays put and the window stays open.
  QTest::keyClick(av, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), av);
  QVERIFY(t.window.isVisible());

  // In the log box Enter is a line break.
  auto* log = t.find<QPlainTextEdit>("编辑框1");
  log->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), log);
  QTest::keyClicks(log, "ab");
  QTest::keyClick(log, Qt::Key_Return);
  QTest::keyClicks(log, "c");
  QCOMPARE(QApplication::focusWidget(), log);
  // The box holds the break as a plain newline, but ReadContent gives it back as CRLF: typing a,
  // b, Return, c reads back as "ab\r\nc".
  QCOMPARE(t.controls().ReadContent(EditBox::编辑框1), Text("ab\r\nc"));
}

void MainWindowTest::captchaBoxRefusesAnEighthCharacter() {
  TestWindow t;
  auto* captcha = t.find<QLineEdit>("编辑框5");
  // The box takes seven typed characters; the eighth key, h, is dropped.
  QTest::keyClicks(captcha, "abcdefgh");
  QCOMPARE(captcha->text(), QStringLiteral("abcdefg"));
  QCOMPARE(t.controls().ReadContent(EditBox::编辑框5), Text("abcdefg"));

  // The limit is for typing: the program writes any length, and the user can then delete but
  // not add.
  t.controls().WriteContent(EditBox::编辑框5, Text("0123456789"));
  QCOMPARE(t.controls().ReadContent(EditBox::编辑框5), Text("0123456789"));
  captcha->end(false);
  // With ten characters already in the box, typing at the end adds nothing.
  QTest::keyClicks(captcha, "x");
  QCOMPARE(captcha->text(), QStringLiteral("0123456789"));
  QTest::keyClick(captcha, Qt::Key_Backspace);
  QTest::keyClick(captcha, Qt::Key_Backspace);
  // Two backspaces leave eight characters, still one over seven, so the next x is refused as well.
  QCOMPARE(captcha->text(), QStringLiteral("01234567"));
  QTest::keyClicks(captcha, "x");
  QCOMPARE(captcha->text(), QStringLiteral("01234567"));
  QTest::keyClick(captcha, Qt::Key_Backspace);
  QTest::keyClick(captcha, Qt::Key_Backspace);
  // Two more backspaces leave 012345, six characters; of xy only the x fits, which makes seven.
  QTest::keyClicks(captcha, "xy");
  QCOMPARE(captcha->text(), QStringLiteral("012345x"));

  // Within the limit the box edits as any other: typing in the middle keeps the caret there,
  // and the typing can be undone.
  t.controls().WriteContent(EditBox::编辑框5, Text());
  QTest::keyClicks(captcha, "abc");
  QTest::keyClick(captcha, Qt::Key_Left);
  QTest::keyClick(captcha, Qt::Key_Left);
  QTest::keyClicks(captcha, "xy");
  QCOMPARE(captcha->text(), QStringLiteral("axybc"));
  // xy went in at position 1 of abc, so the caret ends at 3, just after the y.
  QCOMPARE(captcha->cursorPosition(), 3);
  QVERIFY(captcha->isUndoAvailable());
  // One undo takes back both typed letters together and returns to abc.
  captcha->undo();
  QCOMPARE(captcha->text(), QStringLiteral("abc"));
  // Deleting from a long program write in the middle keeps the caret where it was too.
  t.controls().WriteContent(EditBox::编辑框5, Text("0123456789"));
  captcha->setCursorPosition(5);
  QTest::keyClick(captcha, Qt::Key_Backspace);
  // Backspace at position 5 removes the 4 before the caret and leaves the caret at 4, though the
  // text is still over the limit.
  QCOMPARE(captcha->text(), QStringLiteral("012356789"));
  QCOMPARE(captcha->cursorPosition(), 4);
}

void MainWindowTest::passwordShowsStarsAndReadsBackTheText() {
  TestWindow t;
  auto* password = t.find<QLineEdit>("编辑框4");
  QTest::keyClicks(password, "pa55 w+rd");
  // Nine stars for nine characters, the space and the plus included; only the display is masked,
  // and ReadContent gives back the typed text.
  QCOMPARE(password->displayText(), QStringLiteral("*********"));
  QCOMPARE(t.controls().ReadContent(EditBox::编辑框4), Text("pa55 w+rd"));
}

// Each event reaches its workflow. With the site refusing connections the workflows end on
// their "no answer" paths, which are quick and known.
void MainWindowTest::eventTable_data() {
  // Expected logs are read with toPlainText, so lines end in \n even though the program writes
  // \r\n. Each log starts with the before line that eventTable appends first.
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("expectedLog");
  QTest::newRow("按钮3 clicked: logout")
      << QStringLiteral("按钮3") << QStringLiteral("before\n登录信息:账号已注销\n");
  QTest::newRow("按钮1 clicked: login")
      << QStringLiteral("按钮1") << QStringLiteral("before\n登录信息:账号未填!!\n");
  QTest::newRow("图片框2 left press: captcha")
      << QStringLiteral("图片框2") << QStringLiteral("before\n登录信息:再次获取验证码中…\n");
  QTest::newRow("编辑框5 focused: captcha")
      << QStringLiteral("编辑框5") << QStringLiteral("before\n登录信息:获取验证码中…\n");
  // With no answer the query still prints its frame with every field empty: a line of 84 '=', the
  // six empty labels, then 41 '=', 视频下载地址 and 27 '='.
  QTest::newRow("按钮2 clicked: query")
      << QStringLiteral("按钮2")
      << QStringLiteral("before\n") + QString(84, u'=') +
             QStringLiteral("\n标题:\nUP主:\n投稿时间:\n图片地址:\nCID:\nAID:\n") +
             QString(41, u'=') + QStringLiteral("视频下载地址") + QString(27, u'=') +
             QStringLiteral("\n");
  // Clearing removes everything, the before line included, so the expected log is empty.
  QTest::newRow("清空内容 clicked: clear") << QStringLiteral("清空内容") << QString();
}

void MainWindowTest::eventTable() {
  QFETCH(QString, control);
  QFETCH(QString, expectedLog);
  TestWindow t;
  QVERIFY(t.Show());
  // A line written before the event lets the clear row show that it removes text and lets the
  // other rows show that they append rather than replace.
  t.controls().AppendLog(Text("before\r\n"));
  // The log changes while the handler runs: that is when the busy cursor must be up.
  auto* log = t.find<QPlainTextEdit>("编辑框1");
  QList<int> cursorsWhileLogging;
  // Records the override cursor's shape at each log change, or -1 when none is set; with the log
  // as context object, the connection ends together with the window.
  QObject::connect(log, &QPlainTextEdit::textChanged, log, [&cursorsWhileLogging] {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    cursorsWhileLogging.append(cursor != nullptr ? int(cursor->shape()) : -1);
  });
  auto* target = t.window.findChild<QWidget*>(control);
  // The captcha workflow starts when the box gains focus, not on a click, so this row sets the
  // focus with a mouse reason instead of clicking.
  if (control == QStringLiteral("编辑框5")) {
    target->setFocus(Qt::MouseFocusReason);
  } else {
    // mouseClick presses and releases at the widget's centre; the picture box row reacts to the
    // press.
    QTest::mouseClick(target, Qt::LeftButton);
  }
  // The log is read right after the event returns, with no waiting: against the refusing site each
  // workflow finishes inside its handler.
  QCOMPARE(t.find<QPlainTextEdit>("编辑框1")->toPlainText(), expectedLog);
  // Without at least one log change, the loop below would pass on nothing.
  QVERIFY(!cursorsWhileLogging.isEmpty());
  // Clearing the log blocks nothing, so it shows no busy cursor; every workflow does.
  const int expectedCursor = control == QStringLiteral("清空内容") ? -1 : int(Qt::WaitCursor);
  // Every recorded change, not just the first, must see the expected cursor.
  for (int cursor : cursorsWhileLogging)
    QCOMPARE(cursor, expectedCursor);
  // The busy cursor of the handler is gone once it has returned.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// QTEST_MAIN builds the application and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
