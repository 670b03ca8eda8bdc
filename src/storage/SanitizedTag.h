#pragma once
// A tag name ready to be stored. A user's tag has a path for a name, parts
// joined by "/" with no part empty ("Work/Clients/Acme" is a child of
// "Work/Clients"); a tag of the program (a linked folder's, an activation
// tag) keeps its name whole, slashes included, and has no parent.

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct SanitizedTag {
    std::string name;
    bool isOwnedByUser = true;

    // Both values as given, without any test (for the program's own names).
    SanitizedTag(std::string name, bool isOwnedByUser) : name(std::move(name)), isOwnedByUser(isOwnedByUser) {}

    // A user's tag name from free text: split at "/", each part trimmed of
    // white space and line breaks, line breaks inside a part turned into
    // spaces, empty parts dropped. None when nothing is left, or when the
    // name begins with "!" or "#" (names the program keeps for itself).
    static std::optional<SanitizedTag> fromText(const std::string& text);

    // The user's tag one level up ("a/b" for "a/b/c"); none at the top and for
    // the program's tags.
    std::optional<SanitizedTag> parent() const;
    // The names from the top down to this one ("a", "a/b", "a/b/c"); the
    // program's tags give their one name.
    std::vector<std::string> paths() const;

    bool operator==(const SanitizedTag&) const = default;
};

} // namespace glyphora
