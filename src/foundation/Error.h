#pragma once
// Every failure in Glyphora is a small enum nested in the type that raises it
// (Parser::ParserError, Registrar::RegisterError, ...). It travels inside one
// exception template so that callers catch exactly the enum they handle:
//
//     try { parser.readUInt16(); }
//     catch (const Error<Parser::ParserError>& e) { if (e.code == Parser::ParserError::outOfBounds) ... }

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace glyphora {

// Base of every Error<E>, so that batch work can collect any failure and go on.
class ErrorBase : public std::exception {
public:
    explicit ErrorBase(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }
    // The enum's type name and case number, for logs ("Parser::ParserError(0)").
    virtual std::string describe() const = 0;

private:
    std::string message_;
};

template <typename E>
class Error : public ErrorBase {
    static_assert(std::is_enum_v<E>, "Error<E> carries an enum");

public:
    explicit Error(E code, std::string message = {})
        : ErrorBase(std::move(message)), code(code) {}

    std::string describe() const override
    {
        std::string text = std::to_string(static_cast<long long>(code));
        if (!message().empty())
            text += ": " + message();
        return text;
    }

    E code;
};

template <typename E>
[[noreturn]] void raise(E code, std::string message = {})
{
    throw Error<E>(code, std::move(message));
}

} // namespace glyphora
