#include "qt/main_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QShortcut>

#include "account/account.h"
#include "qt/picture_widget.h"
#include "qt/qt_text.h"
#include "qt/widget_controls.h"
#include "qt/window_keeper.h"
#include "qt/window_services.h"
#include "layout/window_layout.h"
#include "query/query_video.h"

namespace quorvane {
namespace {

// The system's busy cursor for as long as a handler runs; the window does not respond
// meanwhile. Handlers can nest (a login dispatches events while it reads), and the override
// cursors stack, so each guard takes back exactly the one it put up, on every way out.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

MainWindow::MainWindow(Endpoints endpoints, QueryState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      endpoints_(std::move(endpoints)),
      state_(state) {
  InstallWindowServices();
  setWindowTitle(Caption(kWindowTitle));
  setFixedSize(kClientWidth, kClientHeight);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  // The table's order is the creation order and so the Tab order.
  widgets_ = ControlWidgets::Create(this);
  ApplySettings();
  controls_ = std::make_unique<WidgetControls>(widgets_);
  ConnectEventTable();

  // Escape closes the window whichever control has the focus, the log box included: none of
  // the controls claims the key for itself.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const ScreenPoint corner = CentredTopLeft(area.width(), area.height());
    move(area.topLeft() + QPoint(corner.x, corner.y));
  }
}

MainWindow::~MainWindow() = default;

Controls& MainWindow::controls() { return *controls_; }

void MainWindow::ApplySettings() {
  // Black text on white in every edit box, whatever the style's own colours.
  for (QWidget* edit : widgets_.EditWidgets()) {
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    edit->setPalette(colours);
  }
}

void MainWindow::ConnectEventTable() {
  const auto handle = [this](void (MainWindow::*handler)()) {
    return [this, handler] { Run(handler); };
  };
  connect(widgets_.PushButton(Button::按钮2), &QPushButton::clicked, this,
          handle(&MainWindow::OnQueryClicked));
  connect(widgets_.PushButton(Button::按钮1), &QPushButton::clicked, this,
          handle(&MainWindow::OnLoginClicked));
  connect(widgets_.PushButton(Button::按钮3), &QPushButton::clicked, this,
          handle(&MainWindow::OnLogoutClicked));
  connect(widgets_.PushButton(Button::清空内容), &QPushButton::clicked, this,
          handle(&MainWindow::OnClearClicked));
  connect(widgets_.Picture(PictureBox::图片框2), &PictureWidget::leftPressed, this,
          handle(&MainWindow::OnCaptchaPicturePressed));
  widgets_.LineEdit(EditBox::编辑框5)->installEventFilter(this);
}

void MainWindow::Run(void (MainWindow::*handler)()) {
  // User input waits in the window system's queue during a fetch, but a handler can still be
  // asked for then: the window coming back to the front hands the focus to 编辑框5, a timer or
  // a screen reader presses a button. It runs once the running handler has ended, unless the
  // window has been closed by then (the user's Escape waited too, and is handled before what was
  // asked for by the window itself): nothing starts for a window that is gone from the screen.
  RunWhenHandlersMayRun([window = QPointer<MainWindow>(this), handler, shown = isVisible()] {
    if (window && (window->isVisible() || !shown)) (window->*handler)();
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widgets_.LineEdit(EditBox::编辑框5) && event->type() == QEvent::FocusIn) {
    // A context menu closing hands the focus back without the box ever having lost it in the
    // user's eyes; every other way of getting the focus fetches a captcha.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      Run(&MainWindow::OnCaptchaBoxFocused);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window manager's request to close waits with the user's input; a close asked for by
  // other means during a fetch (Escape sent by a program, a timer) waits the same way.
  if (HandlersHeld()) {
    event->ignore();
    RunWhenHandlersMayRun([window = QPointer<MainWindow>(this)] {
      if (window) window->close();
    });
    return;
  }
  QWidget::closeEvent(event);
}

void MainWindow::OnQueryClicked() {
  BusyCursor busy;
  QueryVideo(*controls_, endpoints_, state_);
}

void MainWindow::OnLoginClicked() {
  BusyCursor busy;
  SubmitLogin(*controls_, endpoints_);
}

void MainWindow::OnLogoutClicked() {
  BusyCursor busy;
  Logout(*controls_, endpoints_);
}

void MainWindow::OnCaptchaBoxFocused() {
  BusyCursor busy;
  FetchCaptcha(*controls_, endpoints_, CaptchaTrigger::CaptchaBoxFocused);
}

void MainWindow::OnCaptchaPicturePressed() {
  BusyCursor busy;
  FetchCaptcha(*controls_, endpoints_, CaptchaTrigger::CaptchaPictureClicked);
}

void MainWindow::OnClearClicked() { controls_->WriteContent(EditBox::编辑框1, Text()); }

}  // namespace quorvane
