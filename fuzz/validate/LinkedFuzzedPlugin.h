// The fuzzed plug-in (FuzzedPlugin.cpp) linked into fuzz-validate, beside its build as a library.
#pragma once

// Forgets what the plug-in did, as a fresh load of its library would.
void AiFuzzedPluginReset();
// The plug-in's IPCProcessMsg.
void AiFuzzedPluginProcessMsg(int message, const void* inputs, const void* outputs);
