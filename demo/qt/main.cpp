// quorvane-demo: the Quorvane window with the site played by a stand-in inside the same
// process, so every workflow can be tried without a network or an account. With
// "--tour <directory>" it plays the scripted tour instead of waiting for a user.
#include <QApplication>
#include <QMetaObject>
#include <QString>
#include <iostream>
#include <string>

#include "demo/demo_options.h"
#include "demo/demo_site.h"
#include "net/network_options.h"
#include "qt/main_window.h"
#include "qt/window_services.h"
#include "query/query_state.h"
#include "tour.h"

namespace {

QString DemoTitle(const QString& programTitle, const std::string& captcha) {
  return QString::fromStdString(quorvane::demo::DemoTitle(programTitle.toStdString(), captcha));
}

}  // namespace

int main(int argc, char* argv[]) {
  // Takes Qt's own switches (such as -platform) out of argv first.
  QApplication application(argc, argv);
  const quorvane::demo::DemoOptions options = quorvane::demo::ReadDemoOptions(argc, argv);
  if (!options.valid) {
    std::cerr << quorvane::demo::kDemoUsage;
    return 2;
  }

  quorvane::QueryState state;
  quorvane::InstallWindowServices();
  quorvane::demo::DemoSite site(quorvane::demo::SiteSeed(options));
  quorvane::TrustOnlyCertificateForTesting(site.CertificatePem());
  // The site lives in this process, where no proxy of the system's can reach it.
  quorvane::IgnoreSystemProxyForTesting(true);

  quorvane::MainWindow window(site.DemoEndpoints(), state);
  const QString programTitle = window.windowTitle();
  window.setWindowTitle(DemoTitle(programTitle, {}));
  // The site answers on its own threads; the title is changed on the window's.
  site.SetCaptchaListener([&window, programTitle](const std::string& code) {
    QMetaObject::invokeMethod(
        &window, [&window, title = DemoTitle(programTitle, code)] { window.setWindowTitle(title); },
        Qt::QueuedConnection);
  });
  window.show();

  int result = options.tourDirectory
                   ? quorvane::demo::RunTour(window, site, *options.tourDirectory, std::cout)
                   : application.exec();
  // The window goes before the site; from here on no captcha may post to it.
  site.SetCaptchaListener({});
  return result;
}
