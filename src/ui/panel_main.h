// The panel's program: the application object, the window on fresh records, the event loop.
#pragma once

#include <functional>

class TForm1;

// Runs the panel until its window is closed or a quitting signal arrives; the exit status.
// started, if given, runs once the window is shown (tests drive the window through it).
int RunPanel(int argc, char** argv, const std::function<void(TForm1&)>& started = {});
