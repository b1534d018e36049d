#pragma once

#include <string>
#include <utility>
#include <variant>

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

// A value, or the system's reason why there is none.
template <typename T>
class Result {
public:
    Result(T value) : outcome_{std::move(value)} {}
    static Result failure(std::string reason) { return Result{Reason{std::move(reason)}}; }
    // A failed status carried on unchanged.
    static Result failure(const Status& failed) { return failure(failed.reason()); }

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
    const std::string& reason() const { return std::get<1>(outcome_).text; }
    Status status() const { return ok() ? Status::success() : Status::failure(reason()); }

private:
    struct Reason {
        std::string text;
    };
    explicit Result(Reason reason) : outcome_{std::move(reason)} {}

    std::variant<T, Reason> outcome_;
};

}  // namespace tav
