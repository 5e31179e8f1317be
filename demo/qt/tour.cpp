#include "tour.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <iostream>
#include <sstream>
#include <string>

#include "demo/tour_script.h"
#include "qt/main_window.h"

namespace quorvane::demo {
namespace {

// The window's controls found by their object names, and the gestures made with QTest.
class QtTourDriver : public TourDriver {
 public:
  explicit QtTourDriver(MainWindow& window) : window_(window) {}

  bool HasControl(ControlId control) const override { return Find(control) != nullptr; }

  bool PrepareWindow() override {
    window_.activateWindow();
    // Without an active window no control gets focus events, and the captcha hangs on one.
    if (!QTest::qWaitForWindowActive(&window_)) {
      std::cerr << "quorvane-demo: the window could not be activated\n";
      return false;
    }
    return true;
  }

  // Empties the box as a user would, then types the text key by key.
  void Type(EditBox box, const std::string& text) override {
    auto* edit = qobject_cast<QLineEdit*>(Find(box));
    edit->clear();
    QTest::keyClicks(edit, QString::fromStdString(text));
  }

  // A left click in the middle of the control.
  void Click(ControlId control) override { QTest::mouseClick(Find(control), Qt::LeftButton); }

  Text ReadLog() override { return window_.controls().ReadContent(EditBox::编辑框1); }

  ButtonState ReadButton(Button button) const override {
    auto* widget = qobject_cast<QPushButton*>(Find(button));
    return {widget->text().toStdString(), widget->isEnabled()};
  }

  void LetQueuedWorkLand() override {
    for (int round = 0; round < 3; ++round)
      QApplication::processEvents();
  }

  bool SaveScreenshot(const std::filesystem::path& file) override {
    return window_.grab().save(QString::fromStdString(file.string()), "PNG");
  }

  // The Qt demo has always named files as the standard library prints a path: quoted.
  std::string PathInMessage(const std::filesystem::path& path) const override {
    std::ostringstream quoted;
    quoted << path;
    return quoted.str();
  }

 private:
  QWidget* Find(ControlId control) const {
    const std::string_view name = PlaceOf(control).name;
    return window_.findChild<QWidget*>(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }

  MainWindow& window_;
};

}  // namespace

int RunTour(MainWindow& window, const DemoSite& site, const std::filesystem::path& screenshotDir,
            std::ostream& out) {
  QtTourDriver driver(window);
  return RunTour(driver, site, screenshotDir, out);
}

}  // namespace quorvane::demo
