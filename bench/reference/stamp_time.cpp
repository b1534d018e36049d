// Started by the launching benchmark under Wine: appends the time it started (microseconds since
// 1970) to the file "stamps" beside itself, and ends.
#include <windows.h>

#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr unsigned long long kTicksFrom1601To1970 = 116444736000000000ULL;
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string stamps{path, length};
    stamps = stamps.substr(0, stamps.rfind('\\') + 1) + "stamps";
    std::ofstream{stamps, std::ios::app} << (ticks - kTicksFrom1601To1970) / 10 << "\n";
    return 0;
}
