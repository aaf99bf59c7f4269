// The running program's arguments, and the windows their handles name.
#pragma once
#include <windows.h>

#include "platform/CommandLine.h"

// The words of this process's command line after the program itself.
std::vector<std::string> ProgramArguments();

// The window that a 32-bit handle value from the command line names.
HWND WindowFromHandle(std::uint32_t handle);
