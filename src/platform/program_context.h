#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace tav {

// The running program's place in the system: its folder, the current folder, its command line,
// the folder separator, standard error and the user's folder for its files.
class ProgramContext {
public:
    virtual ~ProgramContext() = default;

    // The folder of the program's own executable: no trailing separator except at a root.
    virtual std::string programFolder() const = 0;
    virtual Status setCurrentFolder(const std::string& folder) = 0;
    // The argument text after the program's own name, as one text.
    virtual std::string commandLine() const = 0;
    // "/" on Linux, "\" on Windows.
    virtual char folderSeparator() const = 0;
    // For failures that nobody is there to see in a message box.
    virtual void writeStandardError(std::string_view line) = 0;
    // The user's own folder for the program's files when the program's folder cannot hold them:
    // $XDG_CONFIG_HOME/tavrolin (~/.config/tavrolin) on Linux, %APPDATA%\Tavrolin on Windows.
    virtual std::string userDataFolder() const = 0;
};

}  // namespace tav
