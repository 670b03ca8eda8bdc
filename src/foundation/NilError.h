#pragma once
// The error for a value that had to be there and is missing (a folder that
// could not be located, an object that vanished between two steps). It carries
// the source location of the place that found the value missing; it has no
// message of its own. unwrap() is the usual way to raise it.

#include "foundation/Error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include "foundation/SourceLocation.h"
#include <string>
#include <utility>

namespace glyphora {

class NilError : public ErrorBase {
public:
    NilError(std::string file, std::int64_t line, std::int64_t column, std::string function);
    static NilError at(const SourceLocation& location);

    const std::string& file() const { return file_; }
    std::int64_t line() const { return line_; }
    std::int64_t column() const { return column_; }
    const std::string& function() const { return function_; }

    // NilError(file: ..., line: ..., column: ..., function: ...)
    std::string describe() const override { return message(); }

    bool operator==(const NilError& other) const
    {
        return file_ == other.file_ && line_ == other.line_ && column_ == other.column_ && function_ == other.function_;
    }

private:
    std::string file_;
    std::int64_t line_;
    std::int64_t column_;
    std::string function_;
};

// The wrapped value, or the error made by `makeError` (called only when the
// value is absent), thrown.
template <typename T, typename MakeError>
T unwrapOr(std::optional<T> value, MakeError&& makeError)
{
    if (!value)
        throw std::forward<MakeError>(makeError)();
    return std::move(*value);
}

template <typename T, typename MakeError>
std::shared_ptr<T> unwrapOr(std::shared_ptr<T> value, MakeError&& makeError)
{
    if (!value)
        throw std::forward<MakeError>(makeError)();
    return value;
}

// The wrapped value, or a NilError at the caller's source location.
template <typename T>
T unwrap(std::optional<T> value, const SourceLocation& location = SourceLocation::current())
{
    return unwrapOr(std::move(value), [&] { return NilError::at(location); });
}

template <typename T>
std::shared_ptr<T> unwrap(std::shared_ptr<T> value, const SourceLocation& location = SourceLocation::current())
{
    return unwrapOr(std::move(value), [&] { return NilError::at(location); });
}

// With a location given by the caller (a stable one that does not move with
// the source, for reports).
template <typename T>
T unwrap(std::optional<T> value, std::string file, std::int64_t line, std::int64_t column, std::string function)
{
    return unwrapOr(std::move(value), [&] { return NilError(std::move(file), line, column, std::move(function)); });
}

template <typename T>
std::shared_ptr<T> unwrap(std::shared_ptr<T> value, std::string file, std::int64_t line, std::int64_t column,
                          std::string function)
{
    return unwrapOr(std::move(value), [&] { return NilError(std::move(file), line, column, std::move(function)); });
}

} // namespace glyphora
