// `mizunara launch EDITION [--output PATH] [--message N] [--function N]`:
// creates a launching window, starts the component with the launch string,
// waits, prints the notification it received and returns the result code.
#pragma once

int RunLaunchCommand(int argc, char** argv);
