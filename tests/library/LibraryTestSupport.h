#pragma once
// A temporary library for the library model's tests: a scratch store made
// the default one, font files copied from the fixtures into a scratch folder
// with stored bookmarks and font records, and the bookmark manager through
// which the loader reaches them.

#include "LocationsTestSupport.h"
#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "foundation/Error.h"
#include "library/FontLoader.h"
#include "library/GroupingContainer.h"
#include "locations/BookmarkManager.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora::testing {

// The code of the Error<Code> that the call throws; none when it returns.
// Other exceptions pass on.
template <typename Code, typename F>
std::optional<Code> thrownCode(F&& call)
{
    try {
        call();
    } catch (const Error<Code>& error) {
        return error.code;
    }
    return std::nullopt;
}

// The PostScript names of the faces of a file, in face order.
inline std::vector<std::string> faceNames(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    const int count = FontFace::faceCount(file);
    for (int i = 0; i < count; ++i)
        names.push_back(FontFace(file, i).postScriptName());
    return names;
}

// A collection file whose two faces are the same font: both offsets of the
// collection header point at the one table directory of a plain font file.
inline std::string twinCollection(const std::string& font)
{
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
    };
    const std::uint32_t header = 20;
    std::string directory = font;
    // Table offsets in the directory are from the start of the file: shift them.
    const std::uint16_t tables = (std::uint8_t(font[4]) << 8) | std::uint8_t(font[5]);
    for (std::uint16_t i = 0; i < tables; ++i) {
        const std::size_t at = 12 + 16 * std::size_t(i) + 8;
        std::uint32_t offset = 0;
        for (int b = 0; b < 4; ++b)
            offset = (offset << 8) | std::uint8_t(font[at + b]);
        directory.replace(at, 4, u32(offset + header));
    }
    return "ttcf" + u32(0x00010000) + u32(2) + u32(header) + u32(header) + directory;
}

// A linked folder at the path (not on disk) with its folder tag, stored
// through the repository.
inline void linkFolder(DirRepo& dirs, const std::string& path)
{
    ManagedBookmark bookmark;
    bookmark.id = "dir:" + path;
    bookmark.path = path;
    bookmark.setStorableType(StorableBookmarkType::importedDirectory);
    auto stored =
        dirs.store({{SanitizedTag(Tag::fromDirectoryPath(path).id(), false), bookmark, DirectoryOptions::defaultOptions}});
    if (!stored.failed.empty())
        throw std::runtime_error("could not link " + path);
}

// One row per family over every stored font (by id), not yet observed; no
// font carries a tag.
inline std::shared_ptr<GroupingContainer> familyListOfAllFonts(const std::shared_ptr<Database>& database,
                                                               Ordering ordering = {}, std::vector<Tag> tags = {})
{
    auto results = FontRepo(database).results(std::nullopt, {{"id", true}});
    return std::make_shared<GroupingContainer>(
        std::move(tags), ordering, nullptr,
        GroupingContainer::primaryFontRule(Ordering::Subordering::appearance, Ordering::Key::name),
        [](const ManagedFont&, const Tag&) { return false; }, results);
}

struct LibraryFixture {
    DatabaseConfiguration config;
    std::shared_ptr<Database> database;
    std::filesystem::path folder;
    AccessFixture access;
    std::shared_ptr<BookmarkRepo> bookmarkRepo;
    // Over the scratch store and the recording accessor; no location accessor.
    std::shared_ptr<BookmarkManager> bookmarkManager;

    LibraryFixture()
    {
        config = scratchConfiguration("library.sqlite", "library");
        DatabaseConfiguration::setDefaultConfiguration(config);
        database = Database::open(config);
        folder = canonicalTempDir("fonts");
        bookmarkRepo = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), config);
        bookmarkManager = std::make_shared<BookmarkManager>(access.bookmarker(), bookmarkRepo, nullptr, false);
    }

    FontLoader loader() const { return FontLoader(bookmarkManager, config, access.protector); }

    // A copy of a fixture font in the scratch folder.
    std::filesystem::path copy(const std::string& fixtureName, const std::string& as = {})
    {
        auto target = folder / (as.empty() ? fixtureName : as);
        std::filesystem::copy_file(fixture("fonts/" + fixtureName), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    // A stored bookmark of the file and one font record per name (the face
    // names when none are given), ids "<prefix><i>", in order.
    ManagedBookmark store(const std::filesystem::path& file, const std::string& idPrefix,
                          std::vector<std::string> names = {})
    {
        if (names.empty())
            names = faceNames(file);
        ManagedBookmark bookmark = bookmarkRecord(file, StorableBookmarkType::implicitlyImportedFile, false,
                                                  idPrefix + "file");
        database->write([&] {
            database->add(bookmark);
            for (std::size_t i = 0; i < names.size(); ++i) {
                ManagedFont font;
                font.id = idPrefix + std::to_string(i);
                font.name = names[i];
                font.displayName = "Stored " + font.id;
                font.ascender = 0.5 + double(i);
                font.bookmark = bookmark.key;
                database->add(font);
            }
        });
        return bookmark;
    }

    ManagedFont font(const std::string& id) { return *database->objectForPrimaryKey<ManagedFont>(id); }
};

} // namespace glyphora::testing
