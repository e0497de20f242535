// The program's entry: hands the description of its one window to the forms
// runtime, which runs the program and ends the process.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "form1.hpp"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { forms::Start(window::Form1Program()); }
