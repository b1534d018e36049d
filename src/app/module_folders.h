#pragma once

#include <string>
#include <vector>

namespace tav {

// Where the program's modules are looked for, each by absolute path: beside the program (the
// build's folder, a portable copy), then the installed module folder relative to the program.
std::vector<std::string> programModuleFolders();

}  // namespace tav
