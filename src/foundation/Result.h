#pragma once
// The outcome of work that may fail: a value or the error it failed with.
// Batch work collects these per item and goes on with the next one.

#include "foundation/SimpleNotifier.h" // Void

#include <exception>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

template <typename T>
using Result = std::variant<T, std::exception_ptr>;

template <typename T>
bool isSuccess(const Result<T>& result)
{
    return result.index() == 0;
}

// The text of a failure, for logs: an exception's what(), else "unknown error".
inline std::string errorDescription(const std::exception_ptr& error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

// The error of a failed result; null for a success.
template <typename T>
std::exception_ptr errorOf(const Result<T>& result)
{
    const std::exception_ptr* error = std::get_if<std::exception_ptr>(&result);
    return error ? *error : nullptr;
}

// The successful result of work that carries no value.
inline Result<Void> success() { return Void{}; }

template <typename T>
struct SeparatedResults {
    std::vector<T> included;                  // the values, in order
    std::vector<std::exception_ptr> excluded; // the errors, in order
};

template <typename T>
SeparatedResults<T> separated(const std::vector<Result<T>>& results)
{
    SeparatedResults<T> out;
    for (const auto& result : results) {
        if (const T* value = std::get_if<0>(&result))
            out.included.push_back(*value);
        else
            out.excluded.push_back(std::get<1>(result));
    }
    return out;
}

} // namespace glyphora
