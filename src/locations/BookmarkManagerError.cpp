#include "locations/BookmarkManagerError.h"

namespace glyphora {

std::string BookmarkManagerError::RemoveError::description() const
{
    if (const auto* unknown = std::get_if<Unknown>(&reason))
        return path + " - " + unknown->error;
    if (std::holds_alternative<Missing>(reason))
        return "missing: " + path;
    if (std::holds_alternative<NotWritable>(reason))
        return "readonly: " + path;
    return "noTrash: " + path;
}

} // namespace glyphora
