#include "library/TagStorage.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/QuickCollectionRestore.h"
#include "library/SystemTagDescriptors.h"
#include "platform/facilities/fonts/SystemFontCollections.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/repos/TagAttachRepo.h"
#include "storage/repos/TagCreator.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace glyphora {

namespace {

// Each stored font once, in order (a font may carry a tag twice).
std::vector<ManagedFont> distinct(std::vector<ManagedFont> fonts)
{
    std::unordered_set<ObjectKey> seen;
    std::erase_if(fonts, [&](const ManagedFont& font) { return !seen.insert(font.key).second; });
    return fonts;
}

std::vector<SanitizedTag> storableTags(const std::vector<Tag>& tags)
{
    std::vector<SanitizedTag> storable;
    for (const auto& tag : tags)
        if (auto value = TagStorage::storableTag(tag))
            storable.push_back(std::move(*value));
    return storable;
}

} // namespace

TagStorage::TagStorage(std::shared_ptr<TagRepo> repo, std::shared_ptr<DirRepo> dirRepo,
                       std::shared_ptr<const SystemFontCollections> systemCollections)
    : repo_(std::move(repo)), dirRepo_(std::move(dirRepo)),
      systemCollections_(systemCollections ? std::move(systemCollections) : SystemFontCollections::desktop())
{
}

// --- Live lists

std::shared_ptr<DatabaseNotifier> TagStorage::tagNotifier()
{
    if (!tagNotifier_)
        tagNotifier_ = repo_->userTagResults();
    return tagNotifier_;
}

std::shared_ptr<DatabaseNotifier> TagStorage::directoryNotifier()
{
    if (!directoryNotifier_)
        directoryNotifier_ = dirRepo_->directoryNotifier();
    return directoryNotifier_;
}

std::shared_ptr<DatabaseNotifier> TagStorage::manualImportsNotifier()
{
    if (!manualImportsNotifier_)
        manualImportsNotifier_ = repo_->fontResults(Tag::manual());
    return manualImportsNotifier_;
}

std::shared_ptr<LiveResults<ManagedTag>> TagStorage::managedUserTags()
{
    if (!managedUserTags_)
        managedUserTags_ = repo_->userTags();
    return managedUserTags_;
}

std::shared_ptr<LiveResults<ManagedDirectory>> TagStorage::managedDirectories()
{
    if (!managedDirectories_)
        managedDirectories_ = dirRepo_->allDirectories(true);
    return managedDirectories_;
}

// --- Reads

std::optional<ManagedTag> TagStorage::getManagedTag(const Tag& tag)
{
    if (auto cached = managedTagCache_.find(tag); cached != managedTagCache_.end()) {
        if (repo_->db()->isValid<ManagedTag>(cached->second.key))
            return cached->second;
    }
    if (tag.kind() == Tag::Kind::all || tag.kind() == Tag::Kind::tagged)
        return std::nullopt;
    auto found = repo_->tag(tag.id());
    if (found)
        managedTagCache_.insert_or_assign(tag, *found);
    else
        managedTagCache_.erase(tag);
    return found;
}

std::vector<Tag> TagStorage::getDirectoryTags()
{
    std::vector<Tag> tags;
    Database& database = *dirRepo_->db();
    for (const auto& directory : managedDirectories()->objects())
        if (auto tag = database.object(directory.tag))
            tags.push_back(Tag::directory(tag->name));
    return tags;
}

std::vector<Tag> TagStorage::getUserTags()
{
    std::vector<Tag> tags;
    for (const auto& tag : managedUserTags()->objects())
        tags.push_back(Tag::custom(tag.name));
    return tags;
}

std::vector<Tag> TagStorage::getAllTags()
{
    std::vector<Tag> tags{Tag::quickCollection(), Tag::tagged(), Tag::active(),   Tag::tempActive(), Tag::system(),
                          Tag::user(),            Tag::recent(), Tag::fontBook(), Tag::manual()};
    for (auto& tag : getDirectoryTags())
        tags.push_back(std::move(tag));
    for (auto& tag : getUserTags())
        tags.push_back(std::move(tag));
    return tags;
}

std::vector<Tag> TagStorage::getPinnedTags()
{
    std::vector<Tag> tags;
    for (const auto& tag : repo_->pinnedTags()->objects())
        tags.push_back(Tag::custom(tag.name));
    return tags;
}

bool TagStorage::font(const ManagedFont& font, const Tag& tag)
{
    Database& database = *repo_->db();
    if (!database.isValid<ManagedFont>(font.key))
        return false;
    if (auto managed = getManagedTag(tag)) {
        auto tags = database.listKeys(ManagedFont::tags, font.key);
        return std::find(tags.begin(), tags.end(), managed->key) != tags.end();
    }
    return tag.selects(font, database);
}

namespace {

// A system font found on: nothing the user turned on, and nothing that can be turned off.
bool isSystemActivation(const ManagedFont& font)
{
    return font.activated && ActivationRepo::ActivationMeta::determination(*font.activated) ==
                                 ActivationRepo::ActivationMeta::Determination::system;
}

} // namespace

std::vector<TagDescriptor> TagStorage::tagDescriptors(const std::vector<Tag>& tags)
{
    std::vector<ManagedTag> stored;
    if (tags.empty()) {
        stored = repo_->allTags(true)->objects();
    } else {
        for (const auto& tag : tags)
            if (auto managed = getManagedTag(tag))
                stored.push_back(std::move(*managed));
    }

    Database& database = *repo_->db();
    // Each font goes with its record's id and its file, so that a restore
    // finds the very copy that was tagged when the library holds several.
    std::unordered_map<ObjectKey, std::string> paths;
    for (auto& [key, values] : database.texts<ManagedBookmark>(database.keys<ManagedBookmark>(), {"path"}))
        paths.emplace(key, std::move(values[0]));
    // The usable tags, and their fonts' keys in one read for all of them: a
    // library of many thousands of tags is backed up at every quit.
    std::vector<std::pair<Tag, ObjectKey>> usable;
    std::vector<ObjectKey> tagKeys;
    for (const auto& managed : stored) {
        auto tag = Tag::fromName(managed.name);
        if (!tag || !tag->isUsableByUser())
            continue;
        usable.emplace_back(std::move(*tag), managed.key);
        tagKeys.push_back(managed.key);
    }
    auto fontKeysOf = database.backLinkKeysOf(ManagedTag::fonts, tagKeys);
    // Each font is read once, however many tags carry it: a linked folder's
    // faces are carried by its tag and by their subfolder's too.
    std::vector<ObjectKey> unread;
    {
        std::unordered_set<ObjectKey> wanted;
        for (const auto& [tagKey, keys] : fontKeysOf)
            for (const ObjectKey key : keys)
                if (wanted.insert(key).second)
                    unread.push_back(key);
    }
    std::unordered_map<ObjectKey, ManagedFont> read;
    for (auto& font : database.objects<ManagedFont>(unread))
        read.emplace(font.key, std::move(font));
    std::vector<TagDescriptor> descriptors;
    for (auto& [tag, tagKey] : usable) {
        const bool isActive = tag == Tag::active();
        TagDescriptor descriptor{std::move(tag), {}, {}};
        std::vector<ObjectKey> keys;
        if (auto found = fontKeysOf.find(tagKey); found != fontKeysOf.end())
            keys = std::move(found->second);
        std::unordered_set<ObjectKey> seen;
        std::erase_if(keys, [&](ObjectKey key) { return !seen.insert(key).second; });
        for (const ObjectKey key : keys) {
            const auto known = read.find(key);
            if (known == read.end())
                continue;
            const ManagedFont& font = known->second;
            if (isActive && isSystemActivation(font))
                continue;
            std::string path;
            if (font.bookmark)
                if (auto found = paths.find(*font.bookmark); found != paths.end())
                    path = found->second;
            // A face without a PostScript name goes by its display name (or
            // its file's): an empty name would stand for every such face.
            std::string name = font.name;
            if (name.empty())
                name = !font.displayName.empty() ? font.displayName : std::filesystem::path(path).filename().string();
            if (name.empty())
                continue;
            descriptor.fonts.push_back(std::move(name));
            descriptor.files.push_back({font.id, std::move(path)});
        }
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

// --- Writes

std::optional<SanitizedTag> TagStorage::storableTag(const Tag& tag)
{
    switch (tag.kind()) {
    case Tag::Kind::style:
    case Tag::Kind::custom: return SanitizedTag::fromText(tag.id());
    case Tag::Kind::directory:
    case Tag::Kind::subdir:
    case Tag::Kind::quickCollection:
    case Tag::Kind::active:
    case Tag::Kind::tempActive:
    case Tag::Kind::recent: return SanitizedTag(tag.id(), false);
    default: return std::nullopt;
    }
}

ManagedTag TagStorage::create(const Tag& tag)
{
    auto storable = storableTag(tag);
    if (!storable)
        raise(TagError::couldNotCreate, tag.id());
    auto created = repo_->create({*storable});
    if (created.empty())
        raise(TagError::couldNotCreate, tag.id());
    return created.front();
}

namespace {

// The user's tags among the descriptors, as the repository stores them.
std::vector<TagRepo::TagDescriptor> importableDescriptors(const std::vector<TagDescriptor>& descriptors)
{
    std::vector<TagRepo::TagDescriptor> stored;
    for (const auto& descriptor : descriptors) {
        if (!descriptor.tag.isOwnedByUser() || descriptor.tag.id() == "glyphora/temp-active")
            continue;
        TagRepo::TagDescriptor storable{descriptor.tag.id(), descriptor.fonts, {}};
        if (descriptor.files.size() == descriptor.fonts.size())
            for (const auto& file : descriptor.files)
                storable.places.push_back({file.id, file.path});
        stored.push_back(std::move(storable));
    }
    Logger::debug({"Importing tagdescriptors", stored.size()});
    return stored;
}

} // namespace

void TagStorage::importTagDescriptors(const std::vector<TagDescriptor>& descriptors)
{
    repo_->import(importableDescriptors(descriptors));
}

void TagStorage::checkTagDescriptorsFit(const std::vector<TagDescriptor>& descriptors, bool removeExisting)
{
    repo_->checkImportFits(importableDescriptors(descriptors), removeExisting);
}

void TagStorage::replaceTagDescriptors(const std::vector<TagDescriptor>& descriptors, bool removeExisting)
{
    repo_->db()->write([&] { replaceTagDescriptorsStep(descriptors, removeExisting); });
}

TagRepo::ImportOutcome TagStorage::replaceTagDescriptorsStep(const std::vector<TagDescriptor>& descriptors,
                                                             bool removeExisting)
{
    const auto stored = importableDescriptors(descriptors);
    // Refused before the first change: too many tags leave the library as it was.
    repo_->checkImportFits(stored, removeExisting);
    // The cache may hold tags of the old transaction either way.
    managedTagCache_.clear();
    if (removeExisting)
        repo_->removeAllUserTagsStep();
    return repo_->importStep(stored);
}

Tag TagStorage::rename(const ManagedTag& tag, const std::string& newName)
{
    managedTagCache_.erase(Tag::custom(tag.name));
    for (const auto& descendant : repo_->descendants(tag, true))
        managedTagCache_.erase(Tag::custom(descendant.name));
    return Tag::custom(repo_->rename(tag, newName));
}

void TagStorage::saveQuickCollection()
{
    const auto mode = quickCollectionRestore(Preferences::shared().integer(Preferences::restoreQuickCollection()));
    if (mode == QuickCollectionRestore::none)
        return;
    auto quickCollection = getManagedTag(Tag::quickCollection());
    if (!quickCollection) {
        Logger::error({"Could not get quick collection"});
        return;
    }
    Database& database = *repo_->db();
    const auto collected = distinct(database.backLinks(ManagedTag::fonts, quickCollection->key));
    if (collected.empty())
        return;

    // One transaction: a failure at quit leaves the quick collection and the
    // saved tag as they were, never the collection emptied before its fonts
    // were saved.
    database.write([&] {
        if (mode == QuickCollectionRestore::single) {
            const Tag savedTag = Tag::custom(savedTagName(mode));
            auto storable = storableTag(savedTag);
            if (!storable)
                raise(TagError::couldNotCreate, savedTag.id());
            TagCreator creator(*repo_);
            const ManagedTag saved = creator.tag(*storable);
            TagAttachRepo::detachStep(database, saved, database.backLinks(ManagedTag::fonts, saved.key));
            TagAttachRepo::attachStep(database, saved, collected);
        }
        TagAttachRepo::detachStep(database, *quickCollection, database.backLinks(ManagedTag::fonts, quickCollection->key));
    });
}

void TagStorage::createDefaultAppTags()
{
    try {
        repo_->create(storableTags({Tag::quickCollection(), Tag::active(), Tag::tempActive(), Tag::recent()}));
    } catch (const std::exception& error) {
        Logger::error({"Could not create app tags", error});
    }
}

void TagStorage::createDefaultStyleTags()
{
    try {
        repo_->create(storableTags(Tag::styleTags()));
    } catch (const std::exception& error) {
        Logger::error({"Could not create style tags", error});
    }
}

void TagStorage::syncSystemTags()
{
    Logger::info({"Importing system collections"});
    try {
        importTagDescriptors(systemTagDescriptors(*systemCollections_));
    } catch (const std::exception& error) {
        Logger::error({"Could not import system collections", error});
    }
}

} // namespace glyphora
