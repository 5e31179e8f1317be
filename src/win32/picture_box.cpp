#include "win32/picture_box.h"

#include <optional>
#include <utility>

#include "picture/picture.h"
#include "win32/handles.h"

namespace quorvane::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuorvanePictureBox";
constexpr UINT_PTR kFrameTimer = 1;

bool RegisterOnce(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // No background brush: painting covers every pixel itself.
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

// The button-face colour as 0xRRGGBB, the form the rendered pixels use.
uint32_t ButtonFace() {
  const COLORREF colour = GetSysColor(COLOR_BTNFACE);
  return static_cast<uint32_t>(GetRValue(colour)) << 16 |
         static_cast<uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
}

SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

}  // namespace

std::unique_ptr<PictureBox> PictureBox::Create(HWND parent, int controlId, const RECT& place,
                                               std::function<void()> onLeftPress) {
  if (!RegisterOnce(WindowProc)) return nullptr;
  std::unique_ptr<PictureBox> box(new PictureBox(std::move(onLeftPress)));
  // The window procedure binds the object when the window is created (WM_NCCREATE).
  const HWND window = CreateWindowExW(
      0, kClassName, L"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.right - place.left,
      place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
      GetModuleHandleW(nullptr), box.get());
  if (window == nullptr) return nullptr;
  return box;
}

PictureBox::PictureBox(std::function<void()> onLeftPress) : onLeftPress_(std::move(onLeftPress)) {}

PictureBox::~PictureBox() {
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK PictureBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* box = static_cast<PictureBox*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    box->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
  }
  auto* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (box == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window goes first (its parent is being destroyed): the object must not use it again.
    KillTimer(window, kFrameTimer);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    box->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return box->Handle(message, wParam, lParam);
}

LRESULT PictureBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PaintScope paint(window_);
      PaintTo(paint.dc());
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintTo(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam != kFrameTimer) break;
      KillTimer(window_, kFrameTimer);
      if (frames_.size() > 1) {
        current_ = (current_ + 1) % frames_.size();
        InvalidateRect(window_, nullptr, FALSE);
        ScheduleNextFrame();
      }
      return 0;
    case WM_SIZE: {
      // The frames were cut to the size they were rendered for; a box that grows must show
      // more of the picture.
      const SIZE size = ClientSize(window_);
      if (!data_.empty() && (size.cx != renderedSize_.cx || size.cy != renderedSize_.cy)) {
        Render();
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    }
    case WM_SYSCOLORCHANGE:
      // Blended pixels carry the background in them.
      if (!data_.empty()) Render();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      // Last: the handler may fetch a new picture and write it into this very box.
      if (onLeftPress_) onLeftPress_();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void PictureBox::Show(const Bytes& picture) {
  data_ = picture;
  Render();
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void PictureBox::Place(const RECT& place) {
  MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
}

void PictureBox::Render() {
  if (window_ != nullptr) KillTimer(window_, kFrameTimer);
  frames_.clear();
  current_ = 0;
  renderedSize_ = window_ != nullptr ? ClientSize(window_) : SIZE{};
  if (data_.empty()) return;
  if (std::optional<DecodedPicture> decoded = DecodePicture(data_)) {
    frames_ = RenderFrames(*decoded, ButtonFace(), renderedSize_.cx, renderedSize_.cy);
  }
  ScheduleNextFrame();
}

void PictureBox::ScheduleNextFrame() {
  if (frames_.size() < 2 || window_ == nullptr) return;
  SetTimer(window_, kFrameTimer, static_cast<UINT>(PlayedDelayMs(frames_[current_].delayMs)),
           nullptr);
}

void PictureBox::PaintTo(HDC dc) const {
  const SIZE size = ClientSize(window_);
  const HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
  if (frames_.empty()) {
    const RECT all{0, 0, size.cx, size.cy};
    FillRect(dc, &all, background);
    return;
  }
  const RenderedFrame& frame = frames_[current_];
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = frame.width;
  info.bmiHeader.biHeight = -frame.height;  // top-down rows, as rendered
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.width), static_cast<DWORD>(frame.height), 0,
                    0, 0, static_cast<UINT>(frame.height), frame.pixels.data(), &info,
                    DIB_RGB_COLORS);
  // The background only where the picture does not reach: nothing is painted twice, so an
  // animation does not flicker.
  const RECT right{frame.width, 0, size.cx, size.cy};
  const RECT below{0, frame.height, frame.width, size.cy};
  if (right.left < right.right) FillRect(dc, &right, background);
  if (below.top < below.bottom) FillRect(dc, &below, background);
}

}  // namespace quorvane::win32
