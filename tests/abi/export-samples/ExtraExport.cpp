// A DLL the Windows export check must reject: a second exported function beside the entry point,
// which on 32-bit Windows also carries the stdcall decoration (IPCProcessMsg@12 style).
extern "C" __declspec(dllexport) void IPCProcessMsg(int, const void*, const void*) {}
extern "C" __declspec(dllexport) void __stdcall Helper(int, const void*, const void*) {}
