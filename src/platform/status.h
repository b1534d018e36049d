#pragma once

#include <string>
#include <utility>

namespace tav {

// The outcome of an operation that can fail; a failure carries the system's reason.
class Status {
public:
    static Status success() { return Status{}; }
    static Status failure(std::string reason) { return Status{std::move(reason)}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }

private:
    Status() = default;
    explicit Status(std::string reason) : failed_{true}, reason_{std::move(reason)} {}

    bool failed_ = false;
    std::string reason_;
};

}  // namespace tav
