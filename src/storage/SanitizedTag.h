#pragma once
// A tag name ready to be stored. A user's tag has a path for a name, parts
// joined by "/" with no part empty ("Work/Clients/Acme" is a child of
// "Work/Clients"); a tag of the program (a linked folder's, an activation
// tag) keeps its name whole, slashes included, and has no parent.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct SanitizedTag {
    std::string name;
    bool isOwnedByUser = true;

    // Both values as given, without any test (for the program's own names).
    SanitizedTag(std::string name, bool isOwnedByUser) : name(std::move(name)), isOwnedByUser(isOwnedByUser) {}

    // The deepest nesting and the longest name kept. Every level of a name
    // is a tag of its own with the whole path up to it for a name, so a name
    // of N parts stores about N*N/2 parts: a 40 KB backup of deep names once
    // grew a library by 850 MB.
    static constexpr std::size_t maxDepth = 16;
    static constexpr std::size_t maxNameBytes = 1024;

    enum class Refusal {
        empty,    // nothing is left once cleaned
        reserved, // begins with "!" or "#", which the program keeps for itself
        tooDeep,  // more than maxDepth parts
        tooLong,  // more than maxNameBytes bytes once cleaned
    };
    // The English reason, for logs and error messages.
    static std::string describe(Refusal refusal);

    // A user's tag name from free text: split at "/", each part cleaned
    // (control characters other than line breaks, and the invisible
    // direction marks and overrides, removed; line breaks and tabs inside a
    // part turned into spaces; white space trimmed), empty parts dropped.
    // None, with the reason in `refusal` when given, for the refusals above.
    // Every reader of tag names (backups, other managers' files, the user's
    // typing) stores through here.
    static std::optional<SanitizedTag> fromText(const std::string& text, Refusal* refusal = nullptr);

    // The user's tag one level up ("a/b" for "a/b/c"); none at the top and for
    // the program's tags.
    std::optional<SanitizedTag> parent() const;
    // The names from the top down to this one ("a", "a/b", "a/b/c"); the
    // program's tags give their one name.
    std::vector<std::string> paths() const;

    bool operator==(const SanitizedTag&) const = default;
};

} // namespace glyphora
