// `mizunara screenshot DIR`: draws the condition dialog and the progress
// window offscreen, filled with a sample company, into DIR/condition-dialog.png
// and DIR/progress-window.png (pictures for the documentation).
#pragma once

int RunScreenshotCommand(int argc, char** argv);
