#include "win32/interim_controls.h"

#include <string>

#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The edit control shows only CR LF as a line break.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == L'\r') {
      out += L"\r\n";
      if (at + 1 < text.size() && text[at + 1] == L'\n') ++at;
    } else if (text[at] == L'\n') {
      out += L"\r\n";
    } else {
      out += text[at];
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<LogBox> LogBox::Create(HWND parent, int controlId, const RECT& place) {
  HWND window = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN |
          ES_AUTOVSCROLL,
      place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
  return std::unique_ptr<LogBox>(new LogBox(window));
}

void LogBox::SetFont(HFONT font) {
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void LogBox::Place(const RECT& place) {
  MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
}

Text LogBox::Read() const { return FromWide(WindowText(window_)); }

void LogBox::Write(const Text& text) { SetWindowTextW(window_, WithCrLf(ToWide(text)).c_str()); }

void LogBox::Append(const Text& line) { Write(Read() + line); }

std::unique_ptr<PictureBox> PictureBox::Create(HWND parent, int controlId, const RECT& place,
                                               std::function<void()> onLeftPress) {
  static const ATOM kClass = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"QuorvaneInterimPicture";
    return RegisterClassExW(&windowClass);
  }();
  std::unique_ptr<PictureBox> box(new PictureBox(std::move(onLeftPress)));
  box->window_ = CreateWindowExW(0, MAKEINTATOM(kClass), L"", WS_CHILD | WS_VISIBLE, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                 GetModuleHandleW(nullptr), box.get());
  if (box->window_ == nullptr) return nullptr;
  return box;
}

PictureBox::~PictureBox() {
  if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

void PictureBox::Place(const RECT& place) {
  MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
}

void PictureBox::Show(const Bytes& picture) {
  picture_ = picture;
  InvalidateRect(window_, nullptr, TRUE);
}

LRESULT CALLBACK PictureBox::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_LBUTTONDOWN && box != nullptr && box->onLeftPress_) {
    box->onLeftPress_();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quorvane::win32
