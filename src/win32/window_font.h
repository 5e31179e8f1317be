// The system's default GUI font: the message font of the non-client metrics, the one the
// system's own dialogs and message boxes use, at a given resolution.
#pragma once

#include <windows.h>

#include "win32/handles.h"

namespace quorvane::win32 {

// The message font at `dpi`; the stock GUI font where the system gives no metrics.
UniqueFont SystemMessageFont(UINT dpi);

}  // namespace quorvane::win32
