/*
 * Registers and removes the program's start at login in the current user's registry. Setting and
 * deleting both open the Run key with the right to set values only, close it through UniqueKey on
 * every return, and turn error codes into readable failures.
 */
#include "platform/win32/run_key.h"

#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/win32/system_error.h"

namespace tav::win32 {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Tavrolin";

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Registry functions return their error code directly, so GetLastError is not consulted.
Status failureOf(LSTATUS error) { return Status::failure(systemReason(static_cast<DWORD>(error))); }

}  // namespace

std::string runKeyPlace() {
    // Spelled out apart from kRunKey and kValueName, so a change to those must be made here too.
    return "the value Tavrolin of HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
}

// The quotes keep a path with spaces, such as C:\Program Files\x.exe, together as one argument.
std::wstring runCommandFor(const std::wstring& program) { return L"\"" + program + L"\" -auto"; }

// Wide, unlike the program's other texts: a path outside the ANSI code page is still registered whole.
Status setRunCommand(const std::wstring& command) {
    HKEY opened = nullptr;
    // Opens the key, or creates it where it does not exist yet.
    const LSTATUS created =
        RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (created != ERROR_SUCCESS) return failureOf(created);
    const UniqueKey key{opened};
    // The size is in bytes and counts the ending NUL: 10 characters give (10 + 1) * 2 = 22.
    const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    const LSTATUS set =
        RegSetValueExW(key.get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), bytes);
    if (set != ERROR_SUCCESS) return failureOf(set);
    return Status::success();
}

Result<bool> deleteRunCommand() {
    HKEY opened = nullptr;
    const LSTATUS open = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &opened);
    // Without the key there is no value either, which is no failure.
    if (open == ERROR_FILE_NOT_FOUND) return false;
    if (open != ERROR_SUCCESS) return Result<bool>::failure(failureOf(open));
    const UniqueKey key{opened};
    const LSTATUS deleted = RegDeleteValueW(key.get(), kValueName);
    if (deleted == ERROR_FILE_NOT_FOUND) return false;
    if (deleted != ERROR_SUCCESS) return Result<bool>::failure(failureOf(deleted));
    return true;
}

}  // namespace tav::win32
