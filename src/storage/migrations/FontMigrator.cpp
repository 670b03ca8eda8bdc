#include "storage/migrations/FontMigrator.h"

#include "foundation/Logger.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/repos/TagRepo.h"

#include <cmath>
#include <iostream>
#include <map>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

} // namespace

FontMigrator::FontMigrator(std::optional<DatabaseConfiguration> dbConfig) : dbConfig_(std::move(dbConfig)) {}

void FontMigrator::printGenericProps()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    auto first = db->first<ManagedFont>();
    std::cout << "Library store generic properties " << (first ? first->digest : 0) << std::endl;
}

void FontMigrator::fixNegativeDescenders()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    db->write([&] {
        for (auto& font : db->objects<ManagedFont>({StorePredicate::compare("descender", Op::less, 0.0)})) {
            font.descender = std::fabs(font.descender);
            db->update(font);
        }
    });
}

void FontMigrator::removeEmptyMissing()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    db->write([&] {
        db->removeAll<ManagedMissing>(StorePredicate::compare("tags.@count", Op::equal, std::int64_t{0}) &&
                                         StorePredicate::compare("family", Op::equal, std::monostate{}) &&
                                         StorePredicate::compare("notes", Op::equal, std::string()));
    });
}

void FontMigrator::update(const std::vector<BookmarkUpdate>& updates, std::int64_t migration)
{
    auto db = TagRepo::openDatabase(dbConfig_);
    std::vector<std::string> removed;
    db->write([&] {
        std::vector<ObjectKey> emptied;
        for (const auto& entry : updates) {
            auto bookmark = db->objectForPrimaryKey<ManagedBookmark>(entry.bookmark);
            if (!bookmark)
                continue;
            if (entry.needsUpdate) {
                std::map<std::string, ManagedFont> fonts;
                for (auto& font : db->backLinks(ManagedBookmark::fonts, bookmark->key))
                    fonts.emplace(font.id, std::move(font));
                for (const auto& update : entry.updates) {
                    auto found = fonts.find(update.font);
                    if (found == fonts.end())
                        continue;
                    ManagedFont font = std::move(found->second);
                    fonts.erase(found);
                    for (const auto& partial : update.partials)
                        if (partial.apply)
                            partial.apply(font);
                    db->update(font);
                }
                if (!fonts.empty()) {
                    // The file no longer holds these faces.
                    for (auto& [id, font] : fonts)
                        db->modify<ManagedFont>(font.key, [](ManagedFont& f) { f.bookmark = {}; });
                    bookmark->isContainer = db->backLinkKeys(ManagedBookmark::fonts, bookmark->key).size() >= 2;
                    emptied.push_back(bookmark->key);
                }
            }
            bookmark->migration = migration;
            db->update(*bookmark);
        }
        std::vector<ObjectKey> withoutFonts;
        for (ObjectKey key : emptied)
            if (db->backLinkKeys(ManagedBookmark::fonts, key).empty())
                withoutFonts.push_back(key);
        db->remove<ManagedBookmark>(withoutFonts);
        removed = BookmarkRelationManager().removeOrphans(true, db);
    });
    try {
        BookmarkRelationManager::announceRemovedFonts(removed);
    } catch (const std::exception& error) {
        // The change is committed: an observer's failure does not undo it.
        Logger::error({"An observer of removed fonts failed", error.what()});
    }
}

} // namespace glyphora
