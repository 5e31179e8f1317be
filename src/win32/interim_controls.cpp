/*
 * A child window that fills itself with the button-face colour and runs a callback on a left mouse
 * press. The window class is registered once per process. Each window reaches its PictureBox
 * object through GWLP_USERDATA, which is set at WM_NCCREATE from the creation parameter.
 */
#include "win32/interim_controls.h"

namespace quorvane::win32 {
std::unique_ptr<PictureBox> PictureBox::Create(HWND parent, int controlId, const RECT& place,
                                               std::function<void()> onLeftPress) {
  // The static initializer runs once, so every box shares one class registration.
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
  // The object exists before its window, so the pointer passed as the creation parameter is valid
  // when WM_NCCREATE arrives.
  std::unique_ptr<PictureBox> box(new PictureBox(std::move(onLeftPress)));
  box->window_ = CreateWindowExW(0, MAKEINTATOM(kClass), L"", WS_CHILD | WS_VISIBLE, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                 GetModuleHandleW(nullptr), box.get());
  // On failure the unique_ptr deletes the object, and the caller gets null.
  if (box->window_ == nullptr) return nullptr;
  return box;
}

PictureBox::~PictureBox() {
  // The window outlives the object until its parent destroys it; clearing the pointer sends later
  // presses to the default handling.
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
  // Messages that come before WM_NCCREATE find a zero pointer and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A press is consumed only when a callback was given; otherwise it gets the default handling.
  if (message == WM_LBUTTONDOWN && box != nullptr && box->onLeftPress_) {
    box->onLeftPress_();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quorvane::win32
