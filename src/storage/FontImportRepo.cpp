#include "storage/FontImportRepo.h"

#include "storage/BookmarkRelationManager.h"
#include "storage/Database.h"
#include "storage/DirFinder.h"
#include "storage/DirRepo.h"
#include "storage/FeatureRepo.h"
#include "storage/LanguageRepo.h"
#include "storage/MissingRepo.h"
#include "storage/TagCreator.h"
#include "storage/TagRepo.h"
#include "storage/VariationRepo.h"

#include <algorithm>
#include <unordered_map>

namespace glyphora {

namespace {

bool holds(const std::vector<ObjectKey>& keys, ObjectKey key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

FontImportRepo::FontImportRepo() : FontImportRepo(Database::open()) {}

FontImportRepo::FontImportRepo(std::shared_ptr<Database> realm) : realm_(std::move(realm)) { makeHelpers(); }

void FontImportRepo::makeHelpers()
{
    dirFinder_ = std::make_unique<DirFinder>(std::make_shared<DirRepo>(realm_));
    tagCreator_.reset(); // before the repository it uses
    tagRepo_ = std::make_unique<TagRepo>(realm_);
    tagCreator_ = std::make_unique<TagCreator>(*tagRepo_);
    languageRepo_ = std::make_unique<LanguageRepo>(realm_);
    featureRepo_ = std::make_unique<FeatureRepo>(realm_);
    variationRepo_ = std::make_unique<VariationRepo>(realm_);
    missingRepo_ = std::make_unique<MissingRepo>(realm_);
}

FontImportRepo::~FontImportRepo() = default;

FontImportRepo::StoreResult FontImportRepo::store(std::vector<StorableFont> fonts, const std::vector<ManagedTag>& tags,
                                                  const std::vector<StorableFontUpdate>& updates,
                                                  const std::vector<Retag>& retags, bool skipsFolderTags,
                                                  std::int64_t migration, const std::vector<ManagedTag>& emptied)
{
    return store([&](const BatchSink& sink) { sink(std::move(fonts)); }, tags, updates, retags, skipsFolderTags,
                 migration, emptied);
}

FontImportRepo::StoreResult FontImportRepo::store(const BatchSource& fonts, const std::vector<ManagedTag>& tags,
                                                  const std::vector<StorableFontUpdate>& updates,
                                                  const std::vector<Retag>& retags, bool skipsFolderTags,
                                                  std::int64_t migration, const std::vector<ManagedTag>& emptied)
{
    StoreResult result;
    removedFontIds_.reset();
    families_.clear();
    // Every file handed in, so that a rollback can forget the keys it gave them.
    std::vector<StorableFont> received;
    try {
        realm_->write([&] {
            bool first = true;
            fonts([&](std::vector<StorableFont> batch) {
                if (first) {
                    first = false;
                    for (const auto& tag : emptied)
                        realm_->removeFromEveryList(ManagedFont::tags, tag.key);
                }
                // Kept before they are stored, for a rollback in the middle of the batch.
                const std::size_t start = received.size();
                received.insert(received.end(), std::make_move_iterator(batch.begin()),
                                std::make_move_iterator(batch.end()));
                storeNew(std::span<StorableFont>(received).subspan(start), tags, migration, result);
            });
            result.updated = update(updates, migration);
            attachTags(retags, !skipsFolderTags);
        });
    } catch (...) {
        // Nothing of a transaction that was rolled back may be remembered: its
        // keys will be given again to other records.
        pending_.reset();
        removedFontIds_.reset();
        families_.clear();
        storedBookmarkIds_.clear();
        storedMissingKeys_.clear();
        makeHelpers();
        for (auto& file : received)
            for (auto& instance : file.instances)
                if (instance.bookmark && !realm_->isValid<ManagedBookmark>(instance.bookmark->key))
                    instance.bookmark->key = 0;
        throw;
    }
    // Observers hear of removed faces only once their removal is committed.
    if (removedFontIds_) {
        auto ids = std::move(*removedFontIds_);
        removedFontIds_.reset();
        BookmarkRelationManager::announceRemovedFonts(ids);
    }
    return result;
}

void FontImportRepo::storeNew(std::span<StorableFont> files, const std::vector<ManagedTag>& tags,
                              std::int64_t migration, StoreResult& result)
{
    pending_.emplace();
    // The batch's new faces go into the search index together at its end.
    realm_->pauseSearchIndex<ManagedFont>();
    prefetch(files);
    // A bookmark shared by the faces of a file is written with its first face.
    std::unordered_set<const ManagedBookmark*> written;
    for (auto& file : files) {
        auto folderTags = dirFinder_->tags(file.url);
        if (folderTags.empty() && file.needsImportedLocation) {
            ++result.unlinkedCount;
            continue;
        }
        std::vector<ManagedTag> extraTags = folderTags;
        extraTags.insert(extraTags.end(), tags.begin(), tags.end());
        for (auto& instance : file.instances) {
            ManagedFont& face = instance.managed;
            // The face links to its file's bookmark, which is stored with the
            // first face of a file new to the library.
            if (auto& bookmark = instance.bookmark) {
                if (written.insert(bookmark.get()).second) {
                    bookmark->migration = migration;
                    if (bookmark->key == 0 && storedBookmarkIds_.insert(bookmark->id).second)
                        realm_->add(*bookmark);
                    else if (bookmark->key == 0)
                        realm_->addOrUpdate(*bookmark);
                    else
                        realm_->modify<ManagedBookmark>(
                            bookmark->key, [&](ManagedBookmark& stored) { stored.migration = migration; });
                }
                face.bookmark = bookmark->key;
            }
            auto missing = missingRecord(face);
            applyRelations(instance.relations, face, missing, extraTags);
            result.stored.push_back(face);
        }
    }
    appendPending();
    realm_->resumeSearchIndex<ManagedFont>();
}

std::optional<ManagedMissing> FontImportRepo::missingRecord(const ManagedFont& font)
{
    // Only keys the batch's look-up found are asked for one by one.
    const auto stored = [&](const std::string& key) -> std::optional<ManagedMissing> {
        if (!storedMissingKeys_.contains(key))
            return std::nullopt;
        return realm_->objectForPrimaryKey<ManagedMissing>(key);
    };
    if (font.digest2)
        if (auto found = stored(MissingRepo::fontKey(font)))
            return found;
    return stored(font.name + "/" + std::to_string(font.digest));
}

void FontImportRepo::prefetch(std::span<StorableFont> files)
{
    std::vector<std::string> bookmarkIds, missingKeys, familyNames;
    const std::uint64_t mark = realm_->deletionMark<ManagedFamily>();
    if (mark == 0 || mark != familiesMark_)
        families_.clear();
    familiesMark_ = mark;
    std::unordered_set<std::string> asked;
    for (const auto& file : files) {
        for (const auto& instance : file.instances) {
            if (instance.bookmark && instance.bookmark->key == 0)
                bookmarkIds.push_back(instance.bookmark->id);
            const ManagedFont& face = instance.managed;
            if (face.digest2)
                missingKeys.push_back(MissingRepo::fontKey(face));
            missingKeys.push_back(face.name + "/" + std::to_string(face.digest));
            const std::string& family = instance.relations.familyName;
            if (!families_.contains(family) && asked.insert(family).second)
                familyNames.push_back(family);
        }
    }
    storedBookmarkIds_.clear();
    for (auto& [id, key] : realm_->keysForPrimaryKeys<ManagedBookmark>(bookmarkIds))
        storedBookmarkIds_.insert(id);
    storedMissingKeys_.clear();
    for (auto& [name, key] : realm_->keysForPrimaryKeys<ManagedMissing>(missingKeys))
        storedMissingKeys_.insert(name);
    std::vector<ObjectKey> familyKeys;
    for (auto& [name, key] : realm_->keysForPrimaryKeys<ManagedFamily>(familyNames))
        familyKeys.push_back(key);
    for (auto& family : realm_->objects<ManagedFamily>(familyKeys))
        rememberFamily(family);
}

std::optional<ManagedFamily> FontImportRepo::storedFamily(const std::string& name)
{
    const std::uint64_t mark = realm_->deletionMark<ManagedFamily>();
    if (mark == 0 || mark != familiesMark_) {
        families_.clear();
        familiesMark_ = mark;
    }
    if (auto found = families_.find(name); found != families_.end())
        return found->second;
    auto stored = realm_->objectForPrimaryKey<ManagedFamily>(name);
    if (stored)
        rememberFamily(*stored);
    return stored;
}

void FontImportRepo::rememberFamily(const ManagedFamily& family)
{
    if (familiesMark_ != 0)
        families_[family.name] = family;
}

void FontImportRepo::appendLacking(ObjectKey font, std::vector<ObjectKey>& held, const std::vector<ObjectKey>& tags)
{
    std::vector<ObjectKey> lacking;
    for (ObjectKey tag : tags) {
        if (tag == 0 || holds(held, tag))
            continue;
        lacking.push_back(tag);
        held.push_back(tag);
    }
    realm_->appendToList(ManagedFont::tags, font, lacking);
}

void FontImportRepo::applyRelations(const StorableFontRelations& relations, ManagedFont& font,
                                    const std::optional<ManagedMissing>& missing,
                                    const std::vector<ManagedTag>& extraTags)
{
    if (missing && missing->family)
        font.family = customFamily(*missing->family).key;
    else if (!font.family)
        font.family = family(relations.familyName, relations.localizedFamilyName).key;
    if (missing && !missing->notes.empty())
        font.notes = missing->notes;
    const bool isNew = font.key == 0;
    if (isNew)
        realm_->add(font);
    else
        realm_->update(font);

    // Tags the face lacks only: a re-read file gives its relation tags again.
    std::vector<ObjectKey> held = isNew ? std::vector<ObjectKey>() : realm_->listKeys(ManagedFont::tags, font.key);
    std::vector<ObjectKey> tags;
    for (const auto& value : relations.tags)
        tags.push_back(tagCreator_->tag(value).key);
    for (const auto& tag : extraTags)
        tags.push_back(tag.key);
    if (missing)
        for (ObjectKey tag : realm_->listKeys(ManagedMissing::tags, missing->key))
            tags.push_back(tag);
    auto features = keysOf(featureRepo_->features(relations.features));
    auto languages = keysOf(languageRepo_->languages(relations.languages));
    auto axes = keysOf(variationRepo_->axes(relations.variationAxes));
    if (isNew && pending_) {
        std::vector<ObjectKey> lacking;
        for (ObjectKey tag : tags)
            if (tag != 0 && !holds(lacking, tag))
                lacking.push_back(tag);
        pending_->tags.push_back({font.key, std::move(lacking)});
        pending_->features.push_back({font.key, std::move(features)});
        pending_->languages.push_back({font.key, std::move(languages)});
        pending_->variationAxes.push_back({font.key, std::move(axes)});
    } else {
        appendLacking(font.key, held, tags);
        realm_->appendToList(ManagedFont::features, font.key, features);
        realm_->appendToList(ManagedFont::languages, font.key, languages);
        realm_->appendToList(ManagedFont::variationAxes, font.key, axes);
    }

    if (missing)
        realm_->remove<ManagedMissing>(missing->key);
}

void FontImportRepo::appendPending()
{
    if (!pending_)
        return;
    PendingLists pending = std::move(*pending_);
    pending_.reset();
    realm_->appendToLists(ManagedFont::tags, pending.tags);
    realm_->appendToLists(ManagedFont::features, pending.features);
    realm_->appendToLists(ManagedFont::languages, pending.languages);
    realm_->appendToLists(ManagedFont::variationAxes, pending.variationAxes);
}

ManagedFamily FontImportRepo::family(const std::string& name, const std::optional<std::string>& localizedName)
{
    auto stored = storedFamily(name);
    if (!stored) {
        ManagedFamily made;
        made.name = name;
        made.localizedName = localizedName;
        made.updateSortName();
        realm_->add(made);
        rememberFamily(made);
        return made;
    }
    if (localizedName && stored->narrowLocalizedName(*localizedName)) {
        realm_->update(*stored);
        rememberFamily(*stored);
    }
    return std::move(*stored);
}

ManagedFamily FontImportRepo::customFamily(const std::string& name)
{
    auto stored = storedFamily(name);
    if (stored) {
        if (!stored->isCustom) {
            stored->isCustom = true;
            realm_->update(*stored);
            rememberFamily(*stored);
        }
        return std::move(*stored);
    }
    ManagedFamily made;
    made.name = name;
    made.updateSortName();
    made.isCustom = true;
    realm_->add(made);
    rememberFamily(made);
    return made;
}

std::vector<std::string> FontImportRepo::update(const std::vector<StorableFontUpdate>& updates, std::int64_t migration)
{
    std::vector<std::string> ids;
    bool droppedFaces = false;
    for (const auto& file : updates) {
        if (file.instances.empty())
            continue;
        auto bookmark = realm_->object<ManagedBookmark>(file.bookmark.key);
        if (!bookmark)
            continue; // deleted meanwhile
        bookmark->migration = migration;
        realm_->update(*bookmark);

        auto faces = realm_->backLinks(ManagedBookmark::fonts, bookmark->key);
        if (file.instances.size() == 1 && faces.size() == 1) {
            // A file of one face that still has one: the same face, whatever its id.
            update(faces.front(), file.instances.front());
            ids.push_back(faces.front().id);
            continue;
        }

        std::vector<std::string> before;
        std::unordered_map<std::string, ManagedFont> index;
        for (auto& face : faces) {
            before.push_back(face.id);
            index.emplace(face.id, std::move(face));
        }
        std::optional<std::vector<ManagedTag>> folderTags; // looked up once per file
        for (const auto& instance : file.instances) {
            if (auto found = index.find(instance.id); found != index.end()) {
                ManagedFont face = std::move(found->second);
                index.erase(found);
                update(face, instance);
                continue;
            }
            ManagedFont face;
            face.id = instance.id;
            face.bookmark = bookmark->key;
            face.update(instance.props);
            if (!folderTags)
                folderTags = dirFinder_->tags(bookmark->url());
            applyRelations(instance.relations, face, std::nullopt, *folderTags);
        }
        if (!index.empty()) {
            // Faces the file no longer holds: they lose the file and go with the orphans.
            for (const auto& id : before) {
                auto left = index.find(id);
                if (left == index.end())
                    continue;
                left->second.bookmark = std::nullopt;
                realm_->update(left->second);
            }
            bookmark->isContainer = file.instances.size() >= 2;
            realm_->update(*bookmark);
            droppedFaces = true;
        }
        ids.insert(ids.end(), before.begin(), before.end());
    }
    if (droppedFaces) {
        auto removed = BookmarkRelationManager().removeOrphans(true, realm_);
        if (!removedFontIds_)
            removedFontIds_.emplace();
        removedFontIds_->insert(removedFontIds_->end(), removed.begin(), removed.end());
    }
    return ids;
}

void FontImportRepo::update(ManagedFont& font, const StorableFontUpdate::Instance& instance)
{
    font.update(instance.props);
    realm_->clearList(ManagedFont::features, font.key);
    realm_->clearList(ManagedFont::languages, font.key);
    realm_->clearList(ManagedFont::variationAxes, font.key);
    applyRelations(instance.relations, font, std::nullopt, {});

    auto family = realm_->object(font.family);
    if (!family)
        return;
    if (font.familyName != family->name) {
        // The face stays in a family whose name is no longer its own.
        if (!family->isCustom) {
            family->isCustom = true;
            realm_->update(*family);
            families_.erase(family->name);
        }
    } else if (instance.relations.localizedFamilyName &&
               family->narrowLocalizedName(*instance.relations.localizedFamilyName)) {
        realm_->update(*family);
        families_.erase(family->name);
    }
}

void FontImportRepo::attachTags(const std::vector<Retag>& retags, bool withFolderTags)
{
    for (const auto& [file, values] : retags) {
        auto bookmark = realm_->object<ManagedBookmark>(file.key);
        if (!bookmark)
            continue; // deleted meanwhile
        std::vector<ObjectKey> tags;
        if (withFolderTags)
            tags = keysOf(dirFinder_->tags(bookmark->url()));
        for (const auto& value : values)
            tags.push_back(tagCreator_->tag(value).key);
        for (ObjectKey face : realm_->backLinkKeys(ManagedBookmark::fonts, bookmark->key)) {
            auto held = realm_->listKeys(ManagedFont::tags, face);
            appendLacking(face, held, tags);
        }
    }
}

} // namespace glyphora
