#pragma once
// The program's last words: on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) a crash
// log with the signal and a backtrace is written to "Log/crash_<yyyy_mm_dd_hh_nn_ss>.txt" in the
// program folder, then the signal is raised again with its default action, so the process still
// dies the way it would have without us (core file, exit status).

/// Installs the handler for the calling process. Everything the handler needs (the log folder,
/// created here, and the log's header) is prepared now, because a crashed process can do little.
/// The alternate signal stack that lets a stack overflow still be logged belongs to the calling
/// thread. Calling it again refreshes the prepared folder. False when a handler could not be set.
bool InstallCrashHandler();
