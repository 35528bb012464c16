// What an I/O thread does with an exception: it must not reach the application's handler
// from there (that one shows a message box, and widgets belong to the GUI thread), so the
// thread's work ends and the opening with it, as a lost device ends it.
#pragma once

#include <functional>

// Runs body; if it throws, says so on the log and calls onFault.
void RunGuarded(const std::function<void()>& body, const std::function<void()>& onFault);
