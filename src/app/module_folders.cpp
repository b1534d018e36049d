/*
 * Finds the module folders from the running program's own path, not the working folder; if that
 * path cannot be read, the list is empty.
 */
#include "app/module_folders.h"

#include <filesystem>
#include <system_error>

namespace tav {

std::vector<std::string> programModuleFolders() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = program.parent_path();
    return {folder.string(), (folder / TAVROLIN_MODULE_FOLDER_FROM_PROGRAM).lexically_normal().string()};
}

}  // namespace tav
