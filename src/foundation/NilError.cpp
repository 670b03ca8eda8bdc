#include "foundation/NilError.h"

namespace glyphora {

namespace {

std::string describeLocation(const std::string& file, std::int64_t line, std::int64_t column,
                             const std::string& function)
{
    return "NilError(file: \"" + file + "\", line: " + std::to_string(line) + ", column: " + std::to_string(column)
           + ", function: \"" + function + "\")";
}

} // namespace

NilError::NilError(std::string file, std::int64_t line, std::int64_t column, std::string function)
    : ErrorBase(describeLocation(file, line, column, function)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      function_(std::move(function))
{
}

NilError NilError::at(const SourceLocation& location)
{
    return NilError(location.file_name(), location.line(), location.column(), location.function_name());
}

} // namespace glyphora
