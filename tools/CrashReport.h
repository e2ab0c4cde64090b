// A one-line report when the plug-in under ai-host crashes: which message it was handling, in
// which cycle, and how to look closer, instead of a bare "Segmentation fault".
#pragma once

#include <string>

namespace aihost {

// Catches the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) on an alternate stack, so
// that a stack overflow is reported too. Builds with AddressSanitizer keep its own, more
// detailed, reports.
void InstallCrashReport(const std::string& plugin);

// What the host is doing now ("IPC_MSG_PLAN in cycle 3"); copied into a fixed buffer, so the
// signal handler needs no allocation.
void SetCrashActivity(const std::string& activity);

// A file that a crash removes on its way out (a half-written page); empty: none, as for a path
// too long for the handler's fixed buffer.
void RemoveOnCrash(const std::string& file);

}  // namespace aihost
