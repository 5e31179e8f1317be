// Plain text in and out of the system's clipboard, for the controls that copy and paste
// themselves rather than leave it to the system's control.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quorvane::win32 {

// The clipboard's Unicode text; empty when it holds none or another program keeps it open.
std::wstring ClipboardText(HWND owner);

// Puts `text` on the clipboard in place of everything on it, as `owner`'s; false when another
// program keeps the clipboard open or memory runs out.
bool SetClipboardText(HWND owner, std::wstring_view text);

}  // namespace quorvane::win32
