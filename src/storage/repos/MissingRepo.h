#pragma once
// Keeps the user data of fonts that leave the library (their own tags, the
// custom family they were in, their notes) as missing-font records under the
// font key, so that it comes back when the same font is imported again.

#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class MissingRepo {
public:
    // The record of one font and the user tags that go into its tags list.
    struct MissingFont {
        ManagedMissing record;
        std::vector<ObjectKey> tags;
    };

    // This thread's instance of the default configuration; its open error passes on.
    MissingRepo();
    explicit MissingRepo(std::shared_ptr<Database> db);

    const std::shared_ptr<Database>& db() const { return db_; }

    // The PostScript name, then "//" and the second digest, or "/" and the
    // first digest when the font has no second one: "Serif-Bold//42".
    static std::string fontKey(const ManagedFont& font);

    // The record for a font, made now; none when the font carries no user data:
    // no tag of the user's, no custom family of another name, no notes.
    std::optional<MissingFont> missingRecord(const ManagedFont& font);

    // Stores the record of every font that has user data, replacing a stored
    // record with the same key. Runs inside the write transaction under way,
    // or in one of its own when there is none.
    void saveMissing(const std::vector<ManagedFont>& fonts);

private:
    std::shared_ptr<Database> db_;
};

} // namespace glyphora
