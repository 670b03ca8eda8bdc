#pragma once
// Writes the user's notes of one font into the library off the calling
// thread: each store is one block on the given serial queue, so two quick
// stores end with the second text.

#include "base/dispatch/DispatchQueue.h"
#include "storage/DatabaseConfiguration.h"

#include <optional>
#include <string>

namespace glyphora {

class NotesAction {
public:
    explicit NotesAction(DispatchQueue queue, std::optional<DatabaseConfiguration> configuration = std::nullopt);

    // Returns at once; a failure is logged ("Could not store notes") and the notes dropped.
    void store(const std::string& notes, const std::string& fontID) const;

private:
    DispatchQueue queue_;
    std::optional<DatabaseConfiguration> configuration_;
};

} // namespace glyphora
