#pragma once
// Whether the test runs as a Windows program under Wine, where a few things of the real
// Windows are missing; such a test skips with the reason rather than pass for nothing.

#ifdef _WIN32
#include <windows.h>
#endif

inline bool runsUnderWine()
{
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
