// quorvane-demo for Windows: the Win32 window with the site played by a stand-in inside the
// same process, so every workflow can be tried without a network or an account. With
// "--tour <directory>" it plays the scripted tour instead of waiting for a user, and prints
// what each step added to the log on its standard output.
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "demo/demo_options.h"
#include "demo/demo_site.h"
#include "net/network_options.h"
#include "query/query_state.h"
#include "tour.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"
#include "win32/window_services.h"

namespace {

std::wstring DemoTitle(const std::wstring& programTitle, const std::string& captcha) {
  return quorvane::win32::WideFromUtf8(
      quorvane::demo::DemoTitle(quorvane::win32::Utf8FromWide(programTitle), captcha));
}

std::wstring WindowTitle(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return title;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The tour's text goes out byte for byte, with "\n" line ends as on Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  const quorvane::demo::DemoOptions options = quorvane::demo::ReadDemoOptions(argc, argv);
  if (!options.valid) {
    std::cerr << quorvane::demo::kDemoUsage;
    return 2;
  }
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 1;
  {
    quorvane::QueryState state;
    quorvane::win32::InstallWindowServices();
    quorvane::win32::InstallErrorBox();
    quorvane::demo::DemoSite site(quorvane::demo::SiteSeed(options));
    quorvane::TrustOnlyCertificateForTesting(site.CertificatePem());
    // The site lives in this process, where no proxy of the system's can reach it.
    quorvane::IgnoreSystemProxyForTesting(true);

    const auto window = quorvane::win32::MainWindow::Create(site.DemoEndpoints(), state,
                                                            [] { PostQuitMessage(0); });
    if (window) {
      HWND hwnd = window->hwnd();
      const std::wstring programTitle = WindowTitle(hwnd);
      SetWindowTextW(hwnd, DemoTitle(programTitle, {}).c_str());
      // The site answers on its own threads. A sent message reaches the window even while a
      // fetch waits, and the time-out keeps a closing window from holding the site.
      site.SetCaptchaListener([hwnd, programTitle](const std::string& code) {
        std::wstring title = DemoTitle(programTitle, code);
        SendMessageTimeoutW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()),
                            SMTO_ABORTIFHUNG, 2000, nullptr);
      });
      window->Show(SW_SHOWNORMAL);
      result = options.tourDirectory
                   ? quorvane::demo::RunTour(*window, site, *options.tourDirectory, std::cout)
                   : quorvane::win32::RunMessageLoop();
      // The window goes before the site; from here on no captcha may reach it.
      site.SetCaptchaListener({});
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}
