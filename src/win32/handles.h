// Owners of the system's handles: each frees its handle once, and none can be copied. Windows
// destroy their child windows themselves, so only top-level windows and GDI objects need one.
#pragma once

#include <windows.h>

#include <utility>

namespace quorvane::win32 {

// Owns one handle of type H, freed by Free(handle) unless it is the Empty value.
template <typename H, auto Free, H Empty = H{}>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(H handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Empty)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, Empty));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  H get() const { return handle_; }
  explicit operator bool() const { return handle_ != Empty; }
  void Reset(H handle = Empty) {
    if (handle_ != Empty) Free(handle_);
    handle_ = handle;
  }
  [[nodiscard]] H Release() { return std::exchange(handle_, Empty); }

 private:
  H handle_ = Empty;
};

namespace handle_detail {
inline void DestroyWindowHandle(HWND window) { DestroyWindow(window); }
inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void DeleteMemoryDc(HDC dc) { DeleteDC(dc); }
inline void DestroyIconHandle(HICON icon) { DestroyIcon(icon); }
}  // namespace handle_detail

using UniqueWindow = UniqueHandle<HWND, handle_detail::DestroyWindowHandle>;
using UniqueFont = UniqueHandle<HFONT, handle_detail::DeleteGdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, handle_detail::DeleteGdiObject>;
using UniqueBitmap = UniqueHandle<HBITMAP, handle_detail::DeleteGdiObject>;
using UniqueMemoryDc = UniqueHandle<HDC, handle_detail::DeleteMemoryDc>;
using UniqueIcon = UniqueHandle<HICON, handle_detail::DestroyIconHandle>;

// A window's device context for painting outside WM_PAINT, released on destruction.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint … EndPaint of one WM_PAINT.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const RECT& dirty() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};

// Selects an object into a device context for a scope and puts the previous one back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace quorvane::win32
