// A control's accessible object with a name of the program's choosing: the system's own object
// for the window, asked everything else. For a control that has no label and whose window text
// is its content (the log box), so that a screen reader announces the name, not the log.
#pragma once

#include <windows.h>

#include <string>

namespace quorvane::win32 {

// The answer to WM_GETOBJECT (`flags`, `objectId`) for `window`: for its client object, the
// system's object named `name`; otherwise, or when the system cannot make one, 0, and the
// control answers as it would.
LRESULT AnswerAccessibleObject(HWND window, WPARAM flags, LPARAM objectId,
                               const std::wstring& name);

}  // namespace quorvane::win32
