#pragma once
// The fonts the library stores more than once, as named groups. Exact
// precision groups copies of one PostScript name with the same digest;
// loose precision groups by PostScript name alone and ends with one group of
// the fonts that have no usable PostScript name. Every call reads the store
// afresh; the records returned belong to the calling thread.

#include "storage/ManagedFont.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class Database;

class DuplicateRepo {
public:
    struct Duplicate {
        // The first member's PostScript name, or the missing-name title.
        std::string name;
        // In the store's order; at least two (one in the missing-name group).
        std::vector<ManagedFont> members;

        // The id form of a group, for other threads.
        struct Stored {
            std::vector<std::string> members;
            friend bool operator==(const Stored&, const Stored&) = default;
        };
        Stored stored() const;
    };

    // Reads the program's library on the calling thread.
    DuplicateRepo() = default;
    explicit DuplicateRepo(std::shared_ptr<Database> database);

    // The groups sorted by name as a file manager sorts names; in loose
    // precision the missing-name group comes last. Throws the error of
    // opening the library.
    std::vector<Duplicate> duplicates(bool exact);

    // The key that puts copies of one font together: "<digest2> <name>" or
    // "<digest>-<name>" in exact precision, the name alone otherwise.
    static std::string groupingKey(const ManagedFont& font, bool exact);
    // Whether the font counts as having no PostScript name.
    static bool hasMissingName(const ManagedFont& font);
    // The fonts by key, each list in the order given.
    static std::unordered_map<std::string, std::vector<ManagedFont>> group(const std::vector<ManagedFont>& fonts,
                                                                         bool exact);

private:
    std::shared_ptr<Database> database_;
};

} // namespace glyphora
