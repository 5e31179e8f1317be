// A control's accessible object with a name of the program's choosing: the system's own object
// for the window, asked everything else. For a control that has no label and whose window text
// is its content (the log box), so that a screen reader announces the name, not the log.
#pragma once

#include <windows.h>

#include <string>

namespace quorvane::win32 {

// What the object says of the control besides its name: what the system's object says, or, for
// a control the system knows nothing of, the text role with the window text as the value.
enum class AccessibleValue { System, WindowText };

// The answer to WM_GETOBJECT (`flags`, `objectId`) for `window`: for its client object, the
// system's object named `name` (the system's name where `name` is empty); otherwise, or when
// the system cannot make one, 0, and the control answers as it would.
LRESULT AnswerAccessibleObject(HWND window, WPARAM flags, LPARAM objectId, const std::wstring& name,
                               AccessibleValue value = AccessibleValue::System);

}  // namespace quorvane::win32
