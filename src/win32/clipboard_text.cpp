/*
 * Copies Unicode text between the system clipboard and a std::wstring; writing fills and unlocks
 * its own movable memory block before opening the clipboard, so the clipboard stays open only for
 * emptying and handing over the block.
 */
#include "win32/clipboard_text.h"

#include <cstring>

namespace quorvane::win32 {

std::wstring ClipboardText(HWND owner) {
  if (OpenClipboard(owner) == FALSE) return {};
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data)); chars != nullptr) {
      // The length stops at the first NUL or at the block's size, whichever comes first, so text
      // without a terminator is never read past its allocation.
      text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool SetClipboardText(HWND owner, std::wstring_view text) {
  // One extra unit holds the NUL that CF_UNICODETEXT needs; an empty view gives a block holding
  // only that NUL.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (data == nullptr) return false;
  auto* chars = static_cast<wchar_t*>(GlobalLock(data));
  if (chars == nullptr) {
    GlobalFree(data);
    return false;
  }
  std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
  chars[text.size()] = L'\0';
  GlobalUnlock(data);
  if (OpenClipboard(owner) == FALSE) {
    GlobalFree(data);
    return false;
  }
  EmptyClipboard();
  // Once set, the memory is the clipboard's.
  const bool set = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
  if (!set) GlobalFree(data);
  CloseClipboard();
  return set;
}

}  // namespace quorvane::win32
