// What a screen reader announces for each control. Buttons and labels are named by their
// captions and each edit box by the label created right before it, which the system does by
// itself; the log box and the pictures have no such label and are named explicitly.
#pragma once

#include "win32/control_windows.h"

namespace quorvane::win32 {

// Gives the controls without a label their names from the layout table. Needs COM on the
// calling thread (the program's main starts it); without it the names are left to the system,
// and nothing else changes.
void NameUnlabelledControls(const ControlWindows& controls);

}  // namespace quorvane::win32
