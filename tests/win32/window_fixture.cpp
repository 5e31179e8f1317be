/*
 * Support for the main-window tests: a pump with a deadline, synthetic key presses, window text
 * read as UTF-8, and WindowTest. WindowTest starts COM, points the endpoints at the local test
 * site, trusts its certificate, then opens the main window over a fresh QueryState. Log and
 * ExpectLog read the log edit box as code-page-936 text, and Targets lists the site's recorded
 * request targets in order. Teardown destroys the window, pumps, then ends COM.
 */
#include "window_fixture.h"

#include <objbase.h>

#include "net/network_options.h"
#include "text/encoding.h"
#include "text/text_ops.h"
#include "win32/wide_text.h"
#include "win32/window_services.h"

namespace quorvane::win32::test {

void Pump() { DispatchWaitingMessages(); }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // False only once the deadline has passed with the condition still unmet.
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Wakes for any message, or after a short while for conditions that no message announces
    // (a request reaching the site).
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    Pump();
  }
  return true;
}

// Key downs go in the given order and key ups in reverse, so {VK_CONTROL, 'A'} sends Ctrl down, A
// down, A up, Ctrl up. SendInput feeds the system input stream, so the foreground window gets the
// keys.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::string WindowTextUtf8(HWND window) {
  // One extra character leaves room for the terminator GetWindowTextW writes; resizing to its
  // returned count drops it, and empty text gives an empty string.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

WindowTest::WindowTest() {
  // As the program does: COM for the screen reader's names.
  comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  endpoints_ = Endpoints{site_.HttpHost(), site_.HttpHost(), site_.HttpsHost(), site_.HttpsHost(),
                         "game.example.test"};
  // Done before the window opens, so its HTTPS requests to the test site are accepted.
  TrustOnlyCertificateForTesting(site_.CertificatePem());
  OpenWindow();
}

WindowTest::~WindowTest() {
  // The window goes first, and the pump dispatches what its destruction left queued, before COM
  // ends.
  window_.reset();
  Pump();
  if (comStarted_) CoUninitialize();
}

void WindowTest::OpenWindow() {
  // The old window is gone before the state it was created with is replaced.
  window_.reset();
  state_ = std::make_unique<QueryState>();
  window_ = MainWindow::Create(endpoints_, *state_);
  // A failed ASSERT here returns from OpenWindow only; the caller continues with a null window.
  ASSERT_NE(window_, nullptr);
  window_->Show();
  Pump();
}

void WindowTest::SetText(EditBox box, const std::string& utf8) {
  // The temporary wide string lives until the end of the full expression, which covers the
  // synchronous send.
  SendMessageW(Control(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WideFromUtf8(utf8).c_str()));
}

void WindowTest::Click(Button button) { SendMessageW(Control(button), BM_CLICK, 0, 0); }

std::string WindowTest::Log() {
  return GbkToUtf8(window_->controls().ReadContent(EditBox::编辑框1).view());
}

void WindowTest::ExpectLog(const std::string& expectedUtf8) {
  // Compared as code-page-936 text, as the workflows wrote it.
  const Text log = window_->controls().ReadContent(EditBox::编辑框1);
  // Local converts the expectation to code page 936, so the comparison is byte for byte.
  const Text expected = Local(expectedUtf8);
  EXPECT_TRUE(log == expected) << "log as UTF-8:\n"
                               << GbkToUtf8(log.view()) << "\nexpected:\n"
                               << expectedUtf8;
}

std::vector<std::string> WindowTest::Targets() const {
  std::vector<std::string> targets;
  for (const testsite::RecordedRequest& request : site_.Requests())
    targets.push_back(request.target);
  return targets;
}

}  // namespace quorvane::win32::test
