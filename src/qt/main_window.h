// MainWindow: the one window and its fifteen controls. It turns Qt's signals into events of the
// window's event table (events/window_events.h), which starts the workflows.
#pragma once

#include <QWidget>
#include <memory>

#include "controls/controls.h"
#include "events/window_events.h"
#include "net/endpoints.h"
#include "qt/control_widgets.h"

namespace quorvane {

struct QueryState;
class WidgetControls;

class MainWindow : public QWidget, private WindowHooks {
  Q_OBJECT
 public:
  // Builds the window with all controls, centred on the primary screen, and installs the
  // window services. The workflows it starts use `endpoints` and the program-wide `state`,
  // which must outlive the window. The window is not deleted when it closes: its owner keeps
  // it until every handler has returned.
  MainWindow(Endpoints endpoints, QueryState& state, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The controls as the workflows see them; tests read the log box through it.
  Controls& controls();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplySettings();
  // Listens to the signals of the controls that the event table names.
  void ConnectEventTable();

  // What the event table asks of the window.
  void BeginBusy() override;
  void EndBusy() override;
  bool HandlersHeld() const override;
  void RunWhenHandlersMayRun(std::function<void()> action) override;
  bool Open() const override;
  void RequestClose() override;
  void CloseNow() override;

  // The window's children, which it owns; the adapter reads them.
  ControlWidgets widgets_;
  std::unique_ptr<WidgetControls> controls_;
  std::unique_ptr<WindowEvents> events_;
};

}  // namespace quorvane
