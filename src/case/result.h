#pragma once

#include <string>
#include <utility>
#include <variant>

// The value of an operation that can fail, or the text that says what went wrong
// (for a file: what was expected, the line and the file; see fileRefusal).
template <class T>
class Result {
  public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(std::string message) {
        return Result(std::in_place_index<1>, std::move(message));
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const std::string& error() const { return std::get<1>(state_); }

  private:
    template <std::size_t I, class V>
    Result(std::in_place_index_t<I> tag, V&& v) : state_(tag, std::forward<V>(v)) {}

    std::variant<T, std::string> state_;
};

// A file's refusal reads reason first, file last: a long path would push the reason out of
// sight.
inline std::string fileRefusal(const std::string& path, const std::string& reason) {
    return reason + "\n" + path;
}
inline std::string lineRefusal(const std::string& path, long long line, const std::string& reason) {
    return "Line " + std::to_string(line) + ": " + reason + "\n" + path;
}

// For operations that return nothing but can fail.
struct Done {};
using Status = Result<Done>;

inline Status statusOk() {
    return Status::success(Done{});
}
inline Status statusError(std::string message) {
    return Status::failure(std::move(message));
}
