#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/status.h"

namespace tav {

// A module of the program's own, opened by its absolute path in one of the program's folders, never
// looked up in a search path. It stays mapped to the end: a toolkit's exit handlers run after main.
class ProgramModule {
public:
    // The module of this file name in the first of the folders that holds it, loaded with every
    // symbol bound; the reason, naming the file, when none holds it or it cannot be loaded.
    static Result<ProgramModule> load(std::span<const std::string> folders, const std::string& fileName);

    // The address of the named entry, or the reason.
    Result<void*> entry(const char* name) const;

private:
    struct Close {
        void operator()(void* handle) const;
    };
    ProgramModule(void* handle, std::string path);

    std::unique_ptr<void, Close> handle_;
    std::string path_;
};

}  // namespace tav
