#pragma once
// Facts about the machine and the calling thread that the encoder component needs.
#include <cstdint>

// The operating system is 64-bit (chooses "talmeric_io64" over "talmeric_io32" and the
// " [64bit]" tag of the box's name).
bool OperatingSystemIs64Bit();

// An operating-system identity of a thread that priority changes can address.
using NativeThreadId = int64_t;
NativeThreadId CurrentNativeThreadId();

// Applies the polling thread priority choice (0 low, 1 normal, 2 high) to a thread, relative to
// the process's own priority; other values change nothing. False when the system refused (raising a priority may need rights).
bool ApplyThreadPriority(NativeThreadId thread, uint8_t priority);
// The thread's scheduling niceness (Linux: -20 highest to 19 lowest).
int ThreadNiceness(NativeThreadId thread);
// Names the calling thread for the system's tools (top, /proc), at most 15 characters.
void NameCurrentThread(const char* name);
