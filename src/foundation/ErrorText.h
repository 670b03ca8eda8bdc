#pragma once
// A captured failure as a log line.

#include "foundation/Error.h"

#include <exception>
#include <string>

namespace glyphora {

// An Error<E>'s code and message, any other exception's text.
inline std::string describeError(const std::exception_ptr& error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const ErrorBase& e) {
        return e.describe();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace glyphora
