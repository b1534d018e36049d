// A reference for the launching benchmark under Wine: the bare work of starting programs on
// Windows. Opens each path of a list file (one a line) with ShellExecuteA, as the program does,
// in the path's folder, and exits without waiting.
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream list{argv[1]};
    if (!list) return 1;
    for (std::string path; std::getline(list, path);) {
        if (!path.empty() && path.back() == '\r') path.pop_back();
        if (path.empty()) continue;
        const std::string folder = path.substr(0, path.rfind('\\'));
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteA(nullptr, "OPEN", path.c_str(), "", folder.c_str(), SW_SHOWNORMAL));
        if (result <= 32) return 1;
    }
    return 0;
}
