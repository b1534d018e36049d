/*
 * Opens a shared library with dlopen and looks up names in it. load() tries the folders in order
 * and stops at the first that has the file; entry() then resolves names through the handle kept in
 * the object. Failures come back as a Result whose text names the file or its path.
 */
#include "platform/posix/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/portable/path.h"

namespace tav {

namespace {

std::string loaderError() {
    const char* reason = ::dlerror();
    return reason ? reason : "unknown reason";
}

// Folders /a and /b become "/a or /b"; no folders give an empty text.
std::string listed(std::span<const std::string> folders) {
    std::string text;
    for (const std::string& folder : folders) text += (text.empty() ? "" : " or ") + folder;
    return text;
}

}  // namespace

// Gives up the handle but unmaps nothing, as load() opens with RTLD_NODELETE.
void ProgramModule::Close::operator()(void* handle) const { ::dlclose(handle); }

ProgramModule::ProgramModule(void* handle, std::string path) : handle_{handle}, path_{std::move(path)} {}

Result<ProgramModule> ProgramModule::load(std::span<const std::string> folders, const std::string& fileName) {
    for (const std::string& folder : folders) {
        const std::string path = joinPath(folder, fileName, '/');
        if (::access(path.c_str(), F_OK) != 0) {
            // Only absence moves the search on. Another error, such as a folder without search
            // permission, ends it, so a later folder's copy is not taken silently.
            if (errno == ENOENT || errno == ENOTDIR) continue;
            return Result<ProgramModule>::failure("cannot reach " + path + ": " + std::strerror(errno));
        }
        // Bound at once, so a missing symbol is told here and not as a crash at its first call.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) return Result<ProgramModule>::failure("cannot load " + path + ": " + loaderError());
        return ProgramModule{handle, path};
    }
    return Result<ProgramModule>::failure("cannot find " + fileName + " in " + listed(folders));
}

Result<void*> ProgramModule::entry(const char* name) const {
    ::dlerror();
    void* address = ::dlsym(handle_.get(), name);
    if (!address) return Result<void*>::failure(path_ + " has no " + name + ": " + loaderError());
    return address;
}

}  // namespace tav
