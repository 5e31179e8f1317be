#include "qt/main_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QShortcut>

#include "layout/window_layout.h"
#include "qt/picture_widget.h"
#include "qt/qt_text.h"
#include "qt/widget_controls.h"
#include "qt/window_keeper.h"
#include "qt/window_services.h"

namespace quorvane {

MainWindow::MainWindow(Endpoints endpoints, QueryState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  InstallWindowServices();
  setWindowTitle(Caption(kWindowTitle));
  setFixedSize(kClientWidth, kClientHeight);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  // The table's order is the creation order and so the Tab order.
  widgets_ = ControlWidgets::Create(this);
  ApplySettings();
  controls_ = std::make_unique<WidgetControls>(widgets_);
  events_ = std::make_unique<WindowEvents>(*controls_, std::move(endpoints), state,
                                           static_cast<WindowHooks&>(*this));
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
  for (const EventRow& row : kEventTable) {
    const ControlId id = row.control;
    switch (row.event) {
      case ControlEvent::Clicked:
        connect(widgets_.PushButton(static_cast<Button>(id.slot)), &QPushButton::clicked, this,
                [this, id] { events_->Raise(id, ControlEvent::Clicked); });
        break;
      case ControlEvent::GotFocus:
        widgets_.LineEdit(static_cast<EditBox>(id.slot))->installEventFilter(this);
        break;
      case ControlEvent::LeftMousePressed:
        connect(widgets_.Picture(static_cast<PictureBox>(id.slot)), &PictureWidget::leftPressed,
                this, [this, id] { events_->Raise(id, ControlEvent::LeftMousePressed); });
        break;
    }
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only the edit boxes whose focus the event table handles are watched. A context menu
  // closing hands the focus back without the box ever having lost it in the user's eyes; every
  // other way of getting the focus is an event of the table.
  if (event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    for (const ControlPlace& place : kControlPlaces) {
      if (place.id.kind == ControlKind::LineEdit &&
          widgets_.LineEdit(static_cast<EditBox>(place.id.slot)) == watched) {
        events_->Raise(place.id, ControlEvent::GotFocus);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close while a handler runs hides the window at once; the window stays with its owner,
  // who keeps it until every handler has returned.
  if (events_->CloseRequested() == CloseStep::Wait) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// The system's busy cursor for as long as a handler runs. Qt's override cursors stack, so each
// handler takes back exactly the one it put up.
void MainWindow::BeginBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void MainWindow::EndBusy() { QGuiApplication::restoreOverrideCursor(); }

bool MainWindow::HandlersHeld() const { return quorvane::HandlersHeld(); }

void MainWindow::RunWhenHandlersMayRun(std::function<void()> action) {
  quorvane::RunWhenHandlersMayRun(std::move(action));
}

bool MainWindow::Open() const { return isVisible(); }

void MainWindow::RequestClose() { close(); }

// Qt took the window off the screen when it accepted the close; nothing is left to do.
void MainWindow::CloseNow() {}

}  // namespace quorvane
