#pragma once

// A D-Bus daemon of its own in a temporary folder, and on it, when asked, the stand-in for the
// systemd user manager (systemd_manager.py, at TAVROLIN_FAKE_SYSTEMD_MANAGER). For the tests and
// the benchmarks of the scope call.
#include <glib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/glib_handles.h"

namespace tav::fakes {

// A process of our own, ended and waited for when its owner goes.
class Child {
public:
    explicit Child(std::vector<std::string> arguments, int* output = nullptr) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        GError* rawError = nullptr;
        const bool started = g_spawn_async_with_pipes(
            nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
            nullptr, nullptr, &pid_, nullptr, output, nullptr, &rawError);
        const ErrorPtr error{rawError};
        if (!started) throw std::runtime_error{"cannot start " + arguments[0] + ": " + error->message};
    }
    ~Child() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    GPid pid_ = 0;
};

class PrivateBus {
public:
    PrivateBus() : folder_{madeFolder()} {
        int output = -1;
        bus_.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--syslog-only",
                                              "--print-address=1", "--address=unix:dir=" + folder_.string()},
                     &output);
        const FileDescriptor addressPipe{output};
        char c = 0;
        while (::read(addressPipe.get(), &c, 1) == 1 && c != '\n') address_ += c;
        if (address_.empty()) throw std::runtime_error{"dbus-daemon gave no address"};
    }
    ~PrivateBus() {
        manager_.reset();
        bus_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }
    const std::filesystem::path& folder() const { return folder_; }

    // The stand-in manager, answering each call as told (accept, refuse or silent); returns once it
    // owns its name.
    void startManager(const std::string& answer) {
        manager_.emplace(std::vector<std::string>{"/usr/bin/python3", TAVROLIN_FAKE_SYSTEMD_MANAGER, address_, answer,
                                                  record().string()});
        const std::filesystem::path ready = record().string() + ".ready";
        for (int tries = 0; tries < 1000 && !std::filesystem::exists(ready); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        if (!std::filesystem::exists(ready)) throw std::runtime_error{"the stand-in manager did not start"};
    }

    // Each call the manager got: name|mode|pids|collect mode|description|auxiliary units.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream in{record()};
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    static std::filesystem::path madeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrolin-bus.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error{"cannot make a temporary folder"};
        return pattern;
    }
    std::filesystem::path record() const { return folder_ / "calls"; }

    std::filesystem::path folder_;
    std::string address_;
    std::optional<Child> bus_;
    std::optional<Child> manager_;
};

}  // namespace tav::fakes
