#pragma once
// The repository of stored families: which families fonts belong to, and the
// regrouping of fonts. Moving fonts into a family creates it when needed,
// families left without fonts are deleted, and a family stays custom exactly
// while one of its fonts names another family in its own file. Moves clear
// the primary marks of the moved fonts as PrimaryFontRepo keeps them, and a
// backup restores custom families and primary fonts.
//
// The family editor of the application has a FamilyRepo of its own; this one
// is Storage::FamilyRepo. It belongs to the thread of its database instance;
// each write is one transaction, abandoned whole when a step throws.

#include "foundation/FamilyDescriptor.h"
#include "foundation/FontDescriptor.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

namespace Storage {

class FamilyRepo {
public:
    enum class FamilyError {
        emptyFamilyName, // a move was asked for with an empty family name
        fontNotFound,    // no font has the given id
    };

    // A family to fill and the ids of the fonts to put into it.
    struct StorableFamily {
        std::string name;
        std::vector<std::string> fonts;
    };

    // This thread's instance of the default configuration; its open error passes on.
    FamilyRepo();
    explicit FamilyRepo(std::shared_ptr<Database> db);

    const std::shared_ptr<Database>& db() const { return db_; }

    std::optional<ManagedFamily> family(const std::string& name);
    std::shared_ptr<LiveResults<ManagedFamily>> allFamilies();
    // The families of the fonts, each once, in the order first met (ids
    // without a font skipped); every family for an empty list.
    std::vector<ManagedFamily> families(const std::vector<std::string>& fontIDs);
    // The same, keeping the families whose isCustom is the flag.
    std::vector<ManagedFamily> families(const std::vector<std::string>& fontIDs, bool isCustom);
    std::shared_ptr<LiveResults<ManagedFamily>> customFamilies();

    // In one write: moves the fonts of each record into its family, then
    // deletes the families left empty. Throws emptyFamilyName (nothing written).
    void store(const std::vector<StorableFamily>& families);
    // Puts the font back into the family its own file names. Throws
    // fontNotFound before any write, emptyFamilyName when the file names none.
    void resetFamily(const std::string& fontID);
    // Puts every font of these families that names another family in its own
    // file back into that family, in one write; no write when there is none.
    void resetFamilies(const std::vector<std::string>& names);

    // Inside a write: moves the fonts into the family of the name, created when
    // absent; the families the fonts left, one entry per moved font. Moved
    // fonts lose their primary mark, unless the family is new and at most one
    // of them was marked. Throws emptyFamilyName.
    std::vector<ManagedFamily> move(const std::vector<ManagedFont>& fonts, const std::string& familyName);
    // Inside a write: deletes the families without fonts and sets isCustom of the others.
    void removeIfEmpty(const std::vector<ManagedFamily>& families);

    // What a restore did: the descriptor families that got fonts of the
    // library and those none of whose fonts the library holds; the primary
    // descriptors marked and those it does not hold.
    struct RestoreCounts {
        std::size_t families = 0;
        std::size_t familiesNotInLibrary = 0;
        std::size_t primaries = 0;
        std::size_t primariesNotInLibrary = 0;
    };
    // In one write: moves the fonts of each descriptor family (found with the
    // digest versions) into it, deletes the families left empty, then makes
    // the first font found for each primary descriptor its family's only
    // primary font. Fonts not found are skipped. Throws emptyFamilyName.
    RestoreCounts restore(const std::vector<FamilyDescriptor>& families, const std::vector<FontDescriptor>& primaries,
                          const std::vector<FontDescriptor::DigestVersion>& versions);
    // restore() inside the caller's write transaction.
    RestoreCounts restoreStep(const std::vector<FamilyDescriptor>& families,
                              const std::vector<FontDescriptor>& primaries,
                              const std::vector<FontDescriptor::DigestVersion>& versions);

private:
    // Whether a font of the family names another family in its own file.
    bool hasForeignFonts(const ManagedFamily& family);

    std::shared_ptr<Database> db_;
};

} // namespace Storage
} // namespace glyphora
