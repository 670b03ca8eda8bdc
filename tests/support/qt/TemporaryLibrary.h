#pragma once
// The library of widget tests: a fresh store file in the sandbox, the
// default store while the object lives, opened as the program opens it, with
// a few fixture fonts imported as the user would import files, and the
// MainStorage facade over it that views read through. Main thread.

#include "library/MainStorage.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/migrations/PersistentStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace glyphora::testing {

class TemporaryLibrary {
public:
    // Four files, five faces or more: a TrueType font, a CFF font, a
    // collection of two faces and a variable font.
    static const std::vector<std::string>& defaultFonts();

    // Copies the fixture fonts (names under tests/fixtures/fonts) into a
    // scratch folder and imports them; throws when any cannot be imported
    // or is left out as a duplicate.
    explicit TemporaryLibrary(const std::vector<std::string>& fixtureFonts = defaultFonts());
    // The default store is the one before again.
    ~TemporaryLibrary();
    TemporaryLibrary(const TemporaryLibrary&) = delete;
    TemporaryLibrary& operator=(const TemporaryLibrary&) = delete;

    const std::shared_ptr<MainStorage>& storage() const { return storage_; }
    const DatabaseConfiguration& configuration() const { return configuration_; }
    const std::filesystem::path& fontFolder() const { return fontFolder_; }
    // The stored fonts, read afresh, by PostScript name.
    std::vector<ManagedFont> fonts() const;

private:
    DatabaseConfiguration previous_;
    DatabaseConfiguration configuration_;
    std::filesystem::path fontFolder_;
    std::shared_ptr<PersistentStore::Store> store_;
    std::shared_ptr<MainStorage> storage_;
};

} // namespace glyphora::testing
