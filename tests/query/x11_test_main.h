// The main function of a Qt test program whose window runs on a real X server: an Xvfb of its
// own, reached through Qt's xcb platform.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTest>
#include <cstdio>

#include "virtual_display.h"

namespace quorvane::query_test {

// Runs the test slots of a `Test` made once the application is, and returns QTest's result; 77,
// which CTest counts as skipped, where Xvfb is not installed or does not start.
template <typename Test>
int RunOnVirtualDisplay(int argc, char* argv[]) {
  VirtualDisplay display;
  if (display.name().empty()) {
    std::puts("SKIPPED: Xvfb is not installed or did not start (scripts/setup installs it)");
    return 77;
  }
  qputenv("DISPLAY", QByteArray::fromStdString(display.name()));
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace quorvane::query_test
