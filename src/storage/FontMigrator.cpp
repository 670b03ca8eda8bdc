#include "storage/FontMigrator.h"

#include "foundation/Logger.h"
#include "storage/BookmarkRelationManager.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/TagRepo.h"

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
    auto realm = TagRepo::openDatabase(dbConfig_);
    auto first = realm->first<ManagedFont>();
    std::cout << "Library store generic properties " << (first ? first->digest : 0) << std::endl;
}

void FontMigrator::fixNegativeDescenders()
{
    auto realm = TagRepo::openDatabase(dbConfig_);
    realm->write([&] {
        for (auto& font : realm->objects<ManagedFont>({StorePredicate::compare("descender", Op::less, 0.0)})) {
            font.descender = std::fabs(font.descender);
            realm->update(font);
        }
    });
}

void FontMigrator::removeEmptyMissing()
{
    auto realm = TagRepo::openDatabase(dbConfig_);
    realm->write([&] {
        realm->removeAll<ManagedMissing>(StorePredicate::compare("tags.@count", Op::equal, std::int64_t{0}) &&
                                         StorePredicate::compare("family", Op::equal, std::monostate{}) &&
                                         StorePredicate::compare("notes", Op::equal, std::string()));
    });
}

void FontMigrator::update(const std::vector<BookmarkUpdate>& updates, std::int64_t migration)
{
    auto realm = TagRepo::openDatabase(dbConfig_);
    std::vector<std::string> removed;
    realm->write([&] {
        std::vector<ObjectKey> emptied;
        for (const auto& entry : updates) {
            auto bookmark = realm->objectForPrimaryKey<ManagedBookmark>(entry.bookmark);
            if (!bookmark)
                continue;
            if (entry.needsUpdate) {
                std::map<std::string, ManagedFont> fonts;
                for (auto& font : realm->backLinks(ManagedBookmark::fonts, bookmark->key))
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
                    realm->update(font);
                }
                if (!fonts.empty()) {
                    // The file no longer holds these faces.
                    for (auto& [id, font] : fonts)
                        realm->modify<ManagedFont>(font.key, [](ManagedFont& f) { f.bookmark = {}; });
                    bookmark->isContainer = realm->backLinkKeys(ManagedBookmark::fonts, bookmark->key).size() >= 2;
                    emptied.push_back(bookmark->key);
                }
            }
            bookmark->migration = migration;
            realm->update(*bookmark);
        }
        std::vector<ObjectKey> withoutFonts;
        for (ObjectKey key : emptied)
            if (realm->backLinkKeys(ManagedBookmark::fonts, key).empty())
                withoutFonts.push_back(key);
        realm->remove<ManagedBookmark>(withoutFonts);
        removed = BookmarkRelationManager().removeOrphans(true, realm);
    });
    try {
        BookmarkRelationManager::announceRemovedFonts(removed);
    } catch (const std::exception& error) {
        // The change is committed: an observer's failure does not undo it.
        Logger::error({"An observer of removed fonts failed", error.what()});
    }
}

} // namespace glyphora
