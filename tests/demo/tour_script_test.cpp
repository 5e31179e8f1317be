// The tour's loop over a window that is only a fake driver: what it prints as the log grows or
// is cleared, and how it stops when the window or the disk fails it. The steps themselves are
// guarded end to end by demo_tour and demo_tour_windows against the real windows.
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tour_script.h"

using namespace quorvane;
using namespace quorvane::demo;

namespace {

// Each step adds one line to the log (in the queued work, as the windows' handlers may) until
// the step given in `clearAtStep`, which empties the log first.
class FakeDriver : public TourDriver {
 public:
  bool HasControl(ControlId control) const override { return !(control == missing); }
  bool PrepareWindow() override { return prepares; }
  void Type(EditBox, const std::string&) override {}
  void Click(ControlId) override {}
  Text ReadLog() override { return Text(log); }
  ButtonState ReadButton(Button) const override { return {"登录", true}; }
  void LetQueuedWorkLand() override {
    ++step;
    if (step == clearAtStep) log.clear();
    log += "step " + std::to_string(step) + "\r\n";
  }
  bool SaveScreenshot(const std::filesystem::path& file) override {
    screenshots.push_back(file.filename().string());
    return screenshots.size() != failingScreenshot;
  }

  ControlId missing = Label::标签1;  // never one the tour touches
  bool prepares = true;
  int clearAtStep = 0;
  size_t failingScreenshot = 0;  // 1-based; 0 for none

  std::string log = "before\r\n";
  int step = 0;
  std::vector<std::string> screenshots;
};

// What one RunTour returned, printed, and wrote to standard error, where its messages go.
struct TourRun {
  int result = 0;
  std::string out;
  std::string errors;
};

TourRun Run(FakeDriver& driver, const DemoSite& site, const std::filesystem::path& folder) {
  std::ostringstream out;
  std::ostringstream errors;
  std::streambuf* standardError = std::cerr.rdbuf(errors.rdbuf());
  const int result = RunTour(driver, site, folder, out);
  std::cerr.rdbuf(standardError);
  return {result, out.str(), errors.str()};
}

// One step's block as the tour prints it: its heading is left out, since the step list is the
// real windows' tests' to check.
std::string BlockAfterHeading(const std::string& out, int step) {
  const std::string heading = "== " + std::to_string(step) + "/10 ";
  size_t start = out.find(heading);
  if (start == std::string::npos) return {};
  start = out.find(" ==\n", start) + 4;
  const size_t end = out.find("== ", start);
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

class TourScriptTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void printsWhatEachStepAdded();
  void stops_data();
  void stops();

 private:
  std::filesystem::path folder_;
  std::unique_ptr<DemoSite> site_;
};

void TourScriptTest::initTestCase() {
  folder_ = std::filesystem::temp_directory_path() /
            ("quorvane-tour-script-test-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::remove_all(folder_);
  site_ = std::make_unique<DemoSite>(1);
}

void TourScriptTest::cleanupTestCase() {
  site_.reset();
  std::filesystem::remove_all(folder_);
}

void TourScriptTest::printsWhatEachStepAdded() {
  FakeDriver driver;
  driver.clearAtStep = 3;
  const TourRun run = Run(driver, *site_, folder_ / "pictures");

  QCOMPARE(run.result, 0);
  QCOMPARE(driver.screenshots.size(), size_t{10});
  QCOMPARE(driver.screenshots.front(), std::string("01-query.png"));
  QCOMPARE(driver.screenshots.back(), std::string("10-logout.png"));
  QVERIFY(std::filesystem::is_directory(folder_ / "pictures"));
  // CR LF becomes "\n"; what was there before the tour is not printed.
  QCOMPARE(BlockAfterHeading(run.out, 1), std::string("step 1\n-- 按钮1: 登录 (enabled)\n"));
  // A log that no longer starts with what it held is shown whole.
  QCOMPARE(BlockAfterHeading(run.out, 3), std::string("step 3\n-- 按钮1: 登录 (enabled)\n"));
  QCOMPARE(BlockAfterHeading(run.out, 4), std::string("step 4\n-- 按钮1: 登录 (enabled)\n"));
  QCOMPARE(BlockAfterHeading(run.out, 10), std::string("step 10\n-- 按钮1: 登录 (enabled)\n"));
  QCOMPARE(run.errors,
           "quorvane-demo: tour done, screenshots in " + (folder_ / "pictures").string() + "\n");
}

// The failures, in the order the tour meets them.
enum Failure { MissingControl, WindowNotPrepared, FolderNotMade, ScreenshotNotWritten };

void TourScriptTest::stops_data() {
  QTest::addColumn<int>("failure");
  QTest::addColumn<int>("stepsPrinted");
  QTest::addColumn<int>("screenshotsTried");
  // The start of standard error; <folder> stands for the screenshot folder.
  QTest::addColumn<QString>("message");
  QTest::newRow("a control missing")
      << int(MissingControl) << 0 << 0
      << QString("quorvane-demo: the window has no control named 图片框2\n");
  // The driver says why itself.
  QTest::newRow("the window not prepared") << int(WindowNotPrepared) << 0 << 0 << QString();
  QTest::newRow("the folder cannot be made")
      << int(FolderNotMade) << 0 << 0 << QString("quorvane-demo: cannot create <folder>: ");
  QTest::newRow("the second screenshot not written")
      << int(ScreenshotNotWritten) << 2 << 2
      << QString("quorvane-demo: cannot write <folder>/02-query-duplicate.png\n");
}

void TourScriptTest::stops() {
  QFETCH(int, failure);
  QFETCH(int, stepsPrinted);
  QFETCH(int, screenshotsTried);
  QFETCH(QString, message);

  FakeDriver driver;
  std::filesystem::path folder = folder_ / "stops";
  std::filesystem::create_directories(folder_);
  switch (failure) {
    case MissingControl:
      driver.missing = PictureBox::图片框2;
      break;
    case WindowNotPrepared:
      driver.prepares = false;
      break;
    case FolderNotMade:
      // A folder cannot be made below a plain file.
      std::ofstream(folder_ / "a-file") << "not a folder";
      folder = folder_ / "a-file" / "pictures";
      break;
    case ScreenshotNotWritten:
      driver.failingScreenshot = 2;
      break;
  }
  const TourRun run = Run(driver, *site_, folder);

  QCOMPARE(run.result, 1);
  QCOMPARE(int(driver.screenshots.size()), screenshotsTried);
  int headings = 0;
  for (size_t at = run.out.find("== "); at != std::string::npos; at = run.out.find("\n== ", at + 1))
    ++headings;
  QCOMPARE(headings, stepsPrinted);
  std::string expected = message.toStdString();
  if (size_t at = expected.find("<folder>"); at != std::string::npos)
    expected.replace(at, 8, folder.string());
  QVERIFY2(run.errors.starts_with(expected), run.errors.c_str());
}

QTEST_MAIN(TourScriptTest)
#include "tour_script_test.moc"
