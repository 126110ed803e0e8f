#pragma once
// The settling wait after each bus write to the version-3 box: a busy wait on the monotonic
// high-resolution clock, so delays of a few milliseconds are met exactly. On the UI thread the
// pending window events are then dispatched once, so the windows keep painting during the
// counter initialisation; user input waits, so no command can start in the middle of it.
void SettlingWait(int milliseconds);
