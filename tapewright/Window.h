#pragma once
// Opens tapewright's window and runs it until it is closed; returns the exit status.

namespace tapewright {

int runWindow(int& argc, char** argv);

}  // namespace tapewright
