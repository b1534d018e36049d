#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tav {

// What kind of failure a status carries, so that a caller acts on it without parsing its reason.
enum class Failure {
    Refused,      // this request cannot be done (a file, a character, a command); others may be
    Unavailable,  // the service itself is not there (no display, no key route, no notification service)
    Stopped,      // a close or a termination signal ended it
    Retry,        // not now: it may be done later (keys held back until the launched window has the focus)
};

// The outcome of an operation that can fail; a failure carries its kind and the system's reason.
class Status {
public:
    static Status success() { return Status{}; }
    static Status failure(std::string reason, Failure kind = Failure::Refused) {
        return Status{std::move(reason), kind};
    }
    static Status unavailable(std::string reason) { return failure(std::move(reason), Failure::Unavailable); }
    static Status stopped(std::string reason) { return failure(std::move(reason), Failure::Stopped); }
    static Status retry(std::string reason) { return failure(std::move(reason), Failure::Retry); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Only when !ok().
    Failure kind() const { return kind_; }
    bool is(Failure kind) const { return failed_ && kind_ == kind; }
    const std::string& reason() const { return reason_; }

private:
    Status() = default;
    Status(std::string reason, Failure kind) : failed_{true}, kind_{kind}, reason_{std::move(reason)} {}

    bool failed_ = false;
    Failure kind_ = Failure::Refused;
    std::string reason_;
};

// A value, or the kind of failure and the system's reason why there is none.
template <typename T>
class Result {
public:
    Result(T value) : outcome_{std::move(value)} {}
    static Result failure(std::string reason, Failure kind = Failure::Refused) {
        return Result{Status::failure(std::move(reason), kind)};
    }
    // A failed status carried on unchanged, its kind included.
    static Result failure(const Status& failed) { return Result{failed}; }

    bool ok() const { return outcome_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(outcome_); }
    const T& value() const& { return std::get<0>(outcome_); }
    T&& value() && { return std::get<0>(std::move(outcome_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Only when !ok().
    const std::string& reason() const { return std::get<1>(outcome_).reason(); }
    Failure kind() const { return std::get<1>(outcome_).kind(); }
    Status status() const { return ok() ? Status::success() : std::get<1>(outcome_); }

private:
    explicit Result(Status failed) : outcome_{std::in_place_index<1>, std::move(failed)} {}

    std::variant<T, Status> outcome_;
};

}  // namespace tav
