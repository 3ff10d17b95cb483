#pragma once

// Keystrokes sent as if typed: queued, processed after the running handler returns, in order,
// each to the control that has the focus when it is processed.
namespace platform {

void sendTab();      // "{tab}": focus to the next control of the tab order
void sendBackTab();  // "+{tab}": focus to the previous control
void sendHome();     // "{home}": caret to the start of the focused field

}  // namespace platform
