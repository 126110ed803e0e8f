#pragma once
// The settling wait after each bus write to the version-3 box. It lasts at least its
// milliseconds on the monotonic high-resolution clock and hardly longer: the thread sleeps for
// all but the last kSettlingSpin of it, which it spins, so the timer's usual lateness (tens of
// microseconds) costs no time and the wait takes a core only for that last fraction. On the UI
// thread the pending window events are then dispatched once, so the windows keep painting
// during the counter initialisation; user input waits, so no command can start in the middle.
#include <chrono>

inline constexpr std::chrono::microseconds kSettlingSpin{200};

void SettlingWait(int milliseconds);
