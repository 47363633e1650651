#pragma once
// Large pages for the heap. A large installation's start builds ten thousand meters and ninety
// thousand tree nodes, well over a hundred megabytes of small objects. Where the kernel gives large
// pages only to memory that asks for them ("madvise" mode), that heap is faulted in 4 KiB at a
// time, and on a virtual machine those faults are most of the start's time. The C library's
// allocator asks for large pages when its tunable says so; tunables are read only as a program
// starts, so the program starts itself again, once, with the tunable added, before anything runs.

#include <string>

/// The tunables text with the allocator's large-page setting added to `given`; empty when `given`
/// already says how the allocator uses large pages (the user's choice stays).
std::string TunablesWithHeapPages(const std::string& given);
/// Whether the kernel's large-page mode (the text of its "enabled" file, the mode in brackets)
/// gives large pages only to memory that asks for them.
bool LargePagesOnRequest(const std::string& enabledText);
/// Replaces the process by the same program with the tunable added, when large pages come on
/// request and the tunables do not mention them; returns when it does not, or cannot, do that. In
/// the program so started, puts the environment back as it was given, so that programs it starts
/// in turn see the user's environment.
void StartWithHeapPages(char** argv);
