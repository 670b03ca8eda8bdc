#include "storage/repos/FontImportRepo.h"

#include "foundation/FontLanguage.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/Database.h"
#include "storage/repos/DirFinder.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/LanguageRepo.h"
#include "storage/repos/MissingRepo.h"
#include "storage/repos/TagCreator.h"
#include "storage/repos/TagRepo.h"
#include "storage/repos/VariationRepo.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace glyphora {

namespace {

bool holds(const std::vector<ObjectKey>& keys, ObjectKey key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

FontImportRepo::FontImportRepo() : FontImportRepo(Database::open()) {}

FontImportRepo::FontImportRepo(std::shared_ptr<Database> db) : db_(std::move(db)) { makeHelpers(); }

void FontImportRepo::makeHelpers()
{
    dirFinder_ = std::make_unique<DirFinder>(std::make_shared<DirRepo>(db_));
    tagCreator_.reset(); // before the repository it uses
    tagRepo_ = std::make_unique<TagRepo>(db_);
    tagCreator_ = std::make_unique<TagCreator>(*tagRepo_);
    languageRepo_ = std::make_unique<LanguageRepo>(db_);
    featureRepo_ = std::make_unique<FeatureRepo>(db_);
    variationRepo_ = std::make_unique<VariationRepo>(db_);
    missingRepo_ = std::make_unique<MissingRepo>(db_);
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
        db_->write([&] {
            bool first = true;
            fonts([&](std::vector<StorableFont> batch) {
                if (first) {
                    first = false;
                    for (const auto& tag : emptied)
                        db_->removeFromEveryList(ManagedFont::tags, tag.key);
                }
                // Kept before they are stored, for a rollback in the middle of the batch.
                const std::size_t start = received.size();
                received.insert(received.end(), std::make_move_iterator(batch.begin()),
                                std::make_move_iterator(batch.end()));
                storeNew(std::span<StorableFont>(received).subspan(start), tags, migration, result);
            });
            appendPending();
            result.updated = update(updates, migration);
            attachTags(retags, !skipsFolderTags);
        });
    } catch (...) {
        // Nothing of a transaction that was rolled back may be remembered: its
        // keys will be given again to other records.
        pending_.reset();
        removedFontIds_.reset();
        families_.clear();
        languageKeys_ = {};
        featureKeys_ = {};
        storedBookmarkIds_.clear();
        storedMissingKeys_.clear();
        makeHelpers();
        for (auto& file : received)
            for (auto& instance : file.instances)
                if (instance.bookmark && !db_->isValid<ManagedBookmark>(instance.bookmark->key))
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
    if (!pending_)
        pending_.emplace();
    // The new faces of the whole write go into the search index together
    // when it commits.
    db_->pauseSearchIndex<ManagedFont>();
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
                        db_->add(*bookmark);
                    else if (bookmark->key == 0)
                        db_->addOrUpdate(*bookmark);
                    else
                        db_->modify<ManagedBookmark>(
                            bookmark->key, [&](ManagedBookmark& stored) { stored.migration = migration; });
                }
                face.bookmark = bookmark->key;
            }
            auto missing = missingRecord(face);
            applyRelations(instance.relations, face, missing, extraTags);
            result.stored.push_back(face);
        }
    }
    if (pending_->elementCount >= pendingElementLimit)
        appendPending();
}

std::optional<ManagedMissing> FontImportRepo::missingRecord(const ManagedFont& font)
{
    // Only keys the batch's look-up found are asked for one by one.
    const auto stored = [&](const std::string& key) -> std::optional<ManagedMissing> {
        if (!storedMissingKeys_.contains(key))
            return std::nullopt;
        return db_->objectForPrimaryKey<ManagedMissing>(key);
    };
    if (font.digest2)
        if (auto found = stored(MissingRepo::fontKey(font)))
            return found;
    return stored(font.name + "/" + std::to_string(font.digest));
}

void FontImportRepo::prefetch(std::span<StorableFont> files)
{
    std::vector<std::string> bookmarkIds, missingKeys, familyNames;
    const std::uint64_t mark = db_->deletionMark<ManagedFamily>();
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
    for (auto& [id, key] : db_->keysForPrimaryKeys<ManagedBookmark>(bookmarkIds))
        storedBookmarkIds_.insert(id);
    storedMissingKeys_.clear();
    for (auto& [name, key] : db_->keysForPrimaryKeys<ManagedMissing>(missingKeys))
        storedMissingKeys_.insert(name);
    std::vector<ObjectKey> familyKeys;
    for (auto& [name, key] : db_->keysForPrimaryKeys<ManagedFamily>(familyNames))
        familyKeys.push_back(key);
    for (auto& family : db_->objects<ManagedFamily>(familyKeys))
        rememberFamily(family);
}

std::optional<ManagedFamily> FontImportRepo::storedFamily(const std::string& name)
{
    const std::uint64_t mark = db_->deletionMark<ManagedFamily>();
    if (mark == 0 || mark != familiesMark_) {
        families_.clear();
        familiesMark_ = mark;
    }
    if (auto found = families_.find(name); found != families_.end())
        return found->second;
    auto stored = db_->objectForPrimaryKey<ManagedFamily>(name);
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
    db_->appendToList(ManagedFont::tags, font, lacking);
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
        db_->add(font);
    else
        db_->update(font);

    // Tags the face lacks only: a re-read file gives its relation tags again.
    std::vector<ObjectKey> held = isNew ? std::vector<ObjectKey>() : db_->listKeys(ManagedFont::tags, font.key);
    std::vector<ObjectKey> tags;
    for (const auto& value : relations.tags)
        tags.push_back(tagCreator_->tag(value).key);
    for (const auto& tag : extraTags)
        tags.push_back(tag.key);
    if (missing)
        for (ObjectKey tag : db_->listKeys(ManagedMissing::tags, missing->key))
            tags.push_back(tag);
    std::vector<std::string> featureNames;
    {
        std::unordered_set<std::string_view> seen;
        for (const auto& name : relations.features)
            if (seen.insert(name).second)
                featureNames.push_back(name);
    }
    auto features = namedKeys<ManagedFeature>(featureKeys_, featureNames, [&](const std::vector<std::string>& names) {
        return featureRepo_->add(names);
    });
    auto languages = namedKeys<ManagedLanguage>(
        languageKeys_, FontLanguage::filterRedundant(relations.languages, false),
        [&](const std::vector<std::string>& codes) { return languageRepo_->add(codes); });
    auto axes = keysOf(variationRepo_->axes(relations.variationAxes));
    if (isNew && pending_) {
        std::vector<ObjectKey> lacking;
        for (ObjectKey tag : tags)
            if (tag != 0 && !holds(lacking, tag))
                lacking.push_back(tag);
        pending_->elementCount += lacking.size() + features.size() + languages.size() + axes.size();
        pending_->tags.push_back({font.key, std::move(lacking)});
        pending_->features.push_back({font.key, std::move(features)});
        pending_->languages.push_back({font.key, std::move(languages)});
        pending_->variationAxes.push_back({font.key, std::move(axes)});
    } else {
        appendLacking(font.key, held, tags);
        db_->appendToList(ManagedFont::features, font.key, features);
        db_->appendToList(ManagedFont::languages, font.key, languages);
        db_->appendToList(ManagedFont::variationAxes, font.key, axes);
    }

    if (missing)
        db_->remove<ManagedMissing>(missing->key);
}

void FontImportRepo::appendPending()
{
    if (!pending_)
        return;
    PendingLists pending = std::move(*pending_);
    pending_.reset();
    db_->appendToLists(ManagedFont::tags, pending.tags);
    db_->appendToLists(ManagedFont::features, pending.features);
    db_->appendToLists(ManagedFont::languages, pending.languages);
    db_->appendToLists(ManagedFont::variationAxes, pending.variationAxes);
}

template <StoredClass T, typename Add>
std::vector<ObjectKey> FontImportRepo::namedKeys(NamedKeys& known, const std::vector<std::string>& names, Add&& add)
{
    const std::uint64_t mark = db_->deletionMark<T>();
    if (mark == 0 || mark != known.mark) {
        known.keys.clear();
        known.mark = mark;
    }
    std::vector<std::string> unknown;
    for (const auto& name : names)
        if (!known.keys.contains(name))
            unknown.push_back(name);
    std::vector<ObjectKey> keys;
    keys.reserve(names.size());
    std::vector<std::string> missing;
    std::unordered_set<std::string_view> made; // views into missing
    if (!unknown.empty()) {
        for (auto& [name, key] : db_->keysForPrimaryKeys<T>(unknown))
            known.keys.emplace(std::move(name), key);
        for (auto& name : unknown)
            if (!known.keys.contains(name))
                missing.push_back(std::move(name));
        if (!missing.empty()) {
            for (const auto& record : add(missing)) {
                keys.push_back(record.key);
                known.keys.emplace(record.name, record.key);
            }
            made.insert(missing.begin(), missing.end());
        }
    }
    for (const auto& name : names)
        if (!made.contains(name))
            keys.push_back(known.keys.at(name));
    if (mark == 0)
        known.keys.clear(); // outside a write, another connection may delete any record
    return keys;
}

ManagedFamily FontImportRepo::family(const std::string& name, const std::optional<std::string>& localizedName)
{
    auto stored = storedFamily(name);
    if (!stored) {
        ManagedFamily made;
        made.name = name;
        made.localizedName = localizedName;
        made.updateSortName();
        db_->add(made);
        rememberFamily(made);
        return made;
    }
    if (localizedName && stored->narrowLocalizedName(*localizedName)) {
        db_->update(*stored);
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
            db_->update(*stored);
            rememberFamily(*stored);
        }
        return std::move(*stored);
    }
    ManagedFamily made;
    made.name = name;
    made.updateSortName();
    made.isCustom = true;
    db_->add(made);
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
        auto bookmark = db_->object<ManagedBookmark>(file.bookmark.key);
        if (!bookmark)
            continue; // deleted meanwhile
        bookmark->migration = migration;
        db_->update(*bookmark);

        auto faces = db_->backLinks(ManagedBookmark::fonts, bookmark->key);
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
                db_->update(left->second);
            }
            bookmark->isContainer = file.instances.size() >= 2;
            db_->update(*bookmark);
            droppedFaces = true;
        }
        ids.insert(ids.end(), before.begin(), before.end());
    }
    if (droppedFaces) {
        auto removed = BookmarkRelationManager().removeOrphans(true, db_);
        if (!removedFontIds_)
            removedFontIds_.emplace();
        removedFontIds_->insert(removedFontIds_->end(), removed.begin(), removed.end());
    }
    return ids;
}

void FontImportRepo::update(ManagedFont& font, const StorableFontUpdate::Instance& instance)
{
    font.update(instance.props);
    db_->clearList(ManagedFont::features, font.key);
    db_->clearList(ManagedFont::languages, font.key);
    db_->clearList(ManagedFont::variationAxes, font.key);
    applyRelations(instance.relations, font, std::nullopt, {});

    auto family = db_->object(font.family);
    if (!family)
        return;
    if (font.familyName != family->name) {
        // The face stays in a family whose name is no longer its own.
        if (!family->isCustom) {
            family->isCustom = true;
            db_->update(*family);
            families_.erase(family->name);
        }
    } else if (instance.relations.localizedFamilyName &&
               family->narrowLocalizedName(*instance.relations.localizedFamilyName)) {
        db_->update(*family);
        families_.erase(family->name);
    }
}

void FontImportRepo::attachTags(const std::vector<Retag>& retags, bool withFolderTags)
{
    for (const auto& [file, values] : retags) {
        auto bookmark = db_->object<ManagedBookmark>(file.key);
        if (!bookmark)
            continue; // deleted meanwhile
        std::vector<ObjectKey> tags;
        if (withFolderTags)
            tags = keysOf(dirFinder_->tags(bookmark->url()));
        for (const auto& value : values)
            tags.push_back(tagCreator_->tag(value).key);
        for (ObjectKey face : db_->backLinkKeys(ManagedBookmark::fonts, bookmark->key)) {
            auto held = db_->listKeys(ManagedFont::tags, face);
            appendLacking(face, held, tags);
        }
    }
}

} // namespace glyphora
