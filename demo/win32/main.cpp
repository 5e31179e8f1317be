// quorvane-demo for Windows: the Win32 window with the site played by a stand-in inside the
// same process, so every workflow can be tried without a network or an account. With
// "--tour <directory>" it plays the scripted tour instead of waiting for a user, and prints
// what each step added to the log on its standard output.
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "demo/demo_site.h"
#include "net/network_options.h"
#include "query/query_state.h"
#include "tour.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"
#include "win32/window_services.h"

namespace {

// The tour always meets the same captchas, so its screenshots are the same on every run.
constexpr uint64_t kTourSeed = 1219760;

struct Options {
  std::optional<std::filesystem::path> tourDirectory;
  bool valid = true;
};

Options ReadOptions(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tour") == 0 && i + 1 < argc) {
      options.tourDirectory = argv[++i];
    } else {
      options.valid = false;
    }
  }
  return options;
}

std::wstring DemoTitle(const std::wstring& programTitle, const std::string& captcha) {
  std::wstring title = programTitle + L" — demo site";
  if (!captcha.empty()) title += L", captcha: " + quorvane::win32::WideFromUtf8(captcha);
  return title;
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
  const Options options = ReadOptions(argc, argv);
  if (!options.valid) {
    std::cerr << "usage: quorvane-demo [--tour <screenshot directory>]\n";
    return 2;
  }
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 1;
  {
    quorvane::QueryState state;
    quorvane::win32::InstallWindowServices();
    quorvane::win32::InstallErrorBox();
    quorvane::demo::DemoSite site(options.tourDirectory ? kTourSeed : std::random_device{}());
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
