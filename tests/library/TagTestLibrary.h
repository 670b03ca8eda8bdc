#pragma once
// A temporary library for the tests of tags, tag storage, the tag tree and
// the list orderings: the process's default store while it lives, holding
// faces read from the fixture fonts, stored under chosen file paths, tags and
// families.

#include "LogLines.h"
#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/Tag.h"
#include "library/TagDescriptor.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/ChangeBus.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyphora {

// Readable tags and descriptors in failure messages.
inline void PrintTo(const Tag& tag, std::ostream* out) { *out << "Tag(" << tag.name() << ")"; }
inline void PrintTo(const TagDescriptor& descriptor, std::ostream* out)
{
    *out << "{" << descriptor.tag.name() << ": " << ::testing::PrintToString(descriptor.fonts) << "}";
}

} // namespace glyphora

namespace glyphora::testing {

using Names = std::vector<std::string>;

// A face of a fixture font as the importer would store it (without links).
inline ManagedFont fixtureFace(const std::string& file, int faceIndex = 0)
{
    const auto path = fixture("fonts/" + file);
    FontDataExtractor face(std::make_shared<const FontFace>(path, faceIndex));
    ManagedFont font;
    font.name = face.postScriptName();
    font.displayName = face.displayName();
    font.familyName = face.familyName();
    font.subFamilyName = face.subFamilyName();
    font.weight = face.weight();
    font.width = face.width();
    font.slant = face.slant();
    font.neutral = face.neutral();
    font.designer = face.designer();
    font.manufacturer = face.manufacturer();
    font.version = face.version();
    font.digest = face.digest();
    return font;
}

inline Names sortedNames(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Counts the commits of every library while it lives.
struct CommitCounter {
    int commits = 0;
    std::shared_ptr<ChangeBus::Listener> listener =
        ChangeBus::shared().subscribe([this](const ChangeSet&) { ++commits; });
};

class TagTestLibrary {
public:
    TagTestLibrary()
    {
        configuration = scratchConfiguration("library.sqlite", "library");
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        db = Database::open();
        Tag::resetPredicateCacheForTesting();
        Preferences::resetSharedForTesting();
    }
    ~TagTestLibrary()
    {
        // The next test starts from the defaults of what these tests set.
        auto storage = Preferences::shared().storage();
        for (const Preferences::AnyKey* key :
             std::initializer_list<const Preferences::AnyKey*>{&Preferences::ordering(), &Preferences::orderingAscending(),
                                                               &Preferences::hiddenTags(), &Preferences::importSystemFonts(),
                                                               &Preferences::restoreQuickCollection()})
            storage->remove(key->name);
        Preferences::resetSharedForTesting();
    }
    TagTestLibrary(const TagTestLibrary&) = delete;
    TagTestLibrary& operator=(const TagTestLibrary&) = delete;

    // The stored tag of the name, made when missing (program tags keep their
    // name whole; the user's are cleaned and nested).
    ManagedTag tag(const std::string& name, bool ownedByUser)
    {
        TagRepo repo(db);
        return repo.create({ownedByUser ? *SanitizedTag::fromText(name) : SanitizedTag(name, false)}).front();
    }

    // A linked folder stored under the tag of its path, with bookmark data
    // of the folder when it exists on disk.
    Tag linkFolder(const std::filesystem::path& folder)
    {
        const Tag folderTag = Tag::fromDirectoryPath(folder.string());
        ManagedBookmark bm;
        bm.id = "dir:" + folder.string();
        bm.path = folder.string();
        bm.setStorableType(StorableBookmarkType::importedDirectory);
        bm.isWritable = true;
        if (std::filesystem::exists(folder))
            bm.data = FileBookmark::create(folder, creationOptions(bm.scope()));
        auto stored = tag(folderTag.id(), false);
        db->write([&] {
            db->add(bm);
            ManagedDirectory directory(bm.key, stored.key, DirectoryOptions::defaultOptions);
            db->add(directory);
        });
        return folderTag;
    }

    ManagedBookmark bookmark(const std::string& path, bool isExplicit)
    {
        ManagedBookmark bookmark;
        bookmark.id = "bm:" + path;
        bookmark.path = path;
        bookmark.isImported = true;
        bookmark.isExplicit = isExplicit;
        db->write([&] { db->add(bookmark); });
        return bookmark;
    }

    // A linked folder at the path whose tag has the name.
    void folder(const std::string& path, const std::string& tagName)
    {
        auto bm = bookmark(path, true);
        auto folderTag = tag(tagName, false);
        db->write([&] {
            bm.isDirectory = true;
            db->update(bm);
            ManagedDirectory directory(bm.key, folderTag.key, DirectoryOptions::defaultOptions);
            db->add(directory);
        });
    }

    ManagedFamily family(const std::string& name)
    {
        if (auto found = db->objectForPrimaryKey<ManagedFamily>(name))
            return *found;
        ManagedFamily family;
        family.name = name;
        family.updateSortName();
        db->write([&] { db->add(family); });
        return family;
    }

    // Stores the face under the id, from the file at `path` (no file without
    // one), carrying the named tags (made as program tags when missing).
    ManagedFont add(ManagedFont font, const std::string& id, const std::optional<std::string>& path = {},
                    bool isExplicit = false, const Names& tags = {})
    {
        font.id = id;
        if (path)
            font.bookmark = bookmark(*path, isExplicit).key;
        if (!font.familyName.empty())
            font.family = family(font.familyName).key;
        std::vector<ObjectKey> tagKeys;
        for (const auto& name : tags) {
            auto existing = TagRepo(db).tag(name);
            tagKeys.push_back(existing ? existing->key : tag(name, false).key);
        }
        db->write([&] {
            db->add(font);
            db->setList(ManagedFont::tags, font.key, tagKeys);
        });
        return font;
    }

    // The ids of the fonts the predicate selects, in id order.
    Names select(const StorePredicate& predicate)
    {
        Names ids;
        for (const auto& font : db->objects<ManagedFont>({predicate, {{"id", true}}}))
            ids.push_back(font.id);
        return ids;
    }

    Names tagNamesOf(const std::string& fontID)
    {
        auto font = db->objectForPrimaryKey<ManagedFont>(fontID);
        Names names;
        for (const auto& tag : db->listObjects(ManagedFont::tags, font->key))
            names.push_back(tag.name);
        return names;
    }

    DatabaseConfiguration configuration;
    std::shared_ptr<Database> db;
};

} // namespace glyphora::testing
