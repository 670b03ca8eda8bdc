#include "storage/repos/TagRepo.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/LoggableText.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/repos/TagCreator.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

StorePredicate nameIs(const std::string& name) { return StorePredicate::compare("name", Op::equal, name); }

// The style classification's tags: "style" and "style/<class>".
constexpr std::string_view styleTagPrefix = "style";

StorePredicate userOwned() { return StorePredicate::compare("isOwnedByUser", Op::equal, true); }

// What removeAllUserTagsStep() removes: the user's tags. The style
// classification is computed from the fonts at import and nothing recomputes
// it: it stays.
StorePredicate removableUserTags()
{
    return userOwned() && !StorePredicate::compare("name", Op::equal, std::string(styleTagPrefix)) &&
           !StorePredicate::compare("name", Op::beginsWith, std::string(styleTagPrefix) + "/");
}

const std::vector<SortDescriptor> byName{{"name", true}};

} // namespace

TagRepo::TagRepo() : db_(Database::open()) {}

TagRepo::TagRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::shared_ptr<Database> TagRepo::openDatabase(const std::optional<DatabaseConfiguration>& configuration)
{
    return configuration ? Database::open(*configuration) : Database::open();
}

// --- Queries

std::optional<ManagedTag> TagRepo::tag(const std::string& name) { return db_->first<ManagedTag>({nameIs(name)}); }

std::shared_ptr<LiveResults<ManagedTag>> TagRepo::allTags(bool sorted)
{
    return LiveResults<ManagedTag>::make(db_, {{}, sorted ? byName : std::vector<SortDescriptor>{}});
}

std::shared_ptr<LiveResults<ManagedTag>> TagRepo::userTags() { return sortedUserTags(); }

std::shared_ptr<LiveResults<ManagedTag>> TagRepo::pinnedTags()
{
    return LiveResults<ManagedTag>::make(
        db_, {userOwned() && StorePredicate::compare("isPinned", Op::equal, true), byName});
}

std::shared_ptr<LiveResults<ManagedTag>> TagRepo::sortedUserTags()
{
    return LiveResults<ManagedTag>::make(db_, {userOwned(), byName});
}

std::shared_ptr<DatabaseNotifier> TagRepo::userTagResults() { return std::make_shared<DatabaseNotifier>(sortedUserTags()); }

std::shared_ptr<DatabaseNotifier> TagRepo::fontResults(const FontPredicatable& filter)
{
    return std::make_shared<DatabaseNotifier>(LiveResults<ManagedFont>::make(db_, {filter.predicate()}));
}

bool TagRepo::isEmpty(const FontPredicatable& filter) { return db_->count<ManagedFont>(filter.predicate()) == 0; }

std::vector<ManagedTag> TagRepo::descendants(const ManagedTag& tag, bool recursive)
{
    std::vector<ManagedTag> found;
    std::vector<ObjectKey> visited{tag.key};
    collectDescendants(tag.key, recursive, found, visited);
    return found;
}

// A damaged library can hold a tag that is its own ancestor; each tag is
// visited once, so such a loop ends instead of recursing without end.
void TagRepo::collectDescendants(ObjectKey tag, bool recursive, std::vector<ManagedTag>& into,
                                 std::vector<ObjectKey>& visited)
{
    for (auto& child : db_->backLinks(ManagedTag::children, tag)) {
        if (std::find(visited.begin(), visited.end(), child.key) != visited.end())
            continue;
        visited.push_back(child.key);
        const ObjectKey key = child.key;
        into.push_back(std::move(child));
        if (recursive)
            collectDescendants(key, true, into, visited);
    }
}

// --- Writes

std::vector<ManagedTag> TagRepo::create(const std::vector<SanitizedTag>& values)
{
    std::vector<ManagedTag> tags;
    // Tags that are all stored already (the program's own, at every start)
    // are read without a write: a write waits for the file's check, a second
    // or so for a library of 100,000 faces, and the start waited with it.
    tags.reserve(values.size());
    for (const auto& value : values) {
        auto stored = tag(value.name);
        if (!stored)
            break;
        tags.push_back(std::move(*stored));
    }
    if (tags.size() == values.size())
        return tags;
    tags.clear();
    db_->write([&] {
        TagCreator creator(*this);
        for (const auto& value : values)
            tags.push_back(creator.tag(value));
        if (creator.madeCount() == 0)
            db_->cancelWrite();
    });
    return tags;
}

TagRepo::ImportOutcome TagRepo::import(const std::vector<TagDescriptor>& tagDescriptors)
{
    ImportOutcome outcome;
    db_->write([&] {
        checkImportFits(tagDescriptors, false);
        outcome = importStep(tagDescriptors);
    });
    return outcome;
}

std::size_t TagRepo::tagCountAfterImport(const std::vector<TagDescriptor>& tagDescriptors, bool removingUserTags)
{
    // The tags that stay; stored names may repeat, and every stored tag counts.
    const StorePredicate staying = removingUserTags ? !removableUserTags() : StorePredicate();
    std::unordered_set<std::string> names;
    std::size_t count = 0;
    for (auto& tag : db_->objects<ManagedTag>({staying})) {
        names.insert(std::move(tag.name));
        ++count;
    }
    for (const auto& descriptor : tagDescriptors) {
        const auto sanitized = SanitizedTag::fromText(descriptor.tag);
        if (!sanitized)
            continue;
        for (auto& path : sanitized->paths())
            if (names.insert(std::move(path)).second && ++count > maxTags)
                return count;
    }
    return count;
}

void TagRepo::checkImportFits(const std::vector<TagDescriptor>& tagDescriptors, bool removingUserTags)
{
    // An import that brings no tag the library lacks fits however many it
    // holds already: the start's import of the system's collections, often of
    // none, once failed at every start over a library past the bound.
    if (const std::size_t count = tagCountAfterImport(tagDescriptors, removingUserTags);
        count > maxTags && count > tagCountAfterImport({}, removingUserTags))
        raise(ImportError::tooManyTags, "the library would hold more than " + std::to_string(maxTags) + " tags (" +
                                            std::to_string(tagDescriptors.size()) + " imported)");
}

TagRepo::ImportOutcome TagRepo::importStep(const std::vector<TagDescriptor>& tagDescriptors)
{
    TagCreator creator(*this);
    struct Stored {
        ObjectKey key;
        std::string id;
        std::optional<ObjectKey> bookmark;
    };
    std::unordered_map<std::string, std::vector<Stored>> fontsByName;
    std::unordered_map<std::string, ObjectKey> fontsByID;
    for (const auto& font : db_->objects<ManagedFont>()) {
        fontsByName[font.name].push_back({font.key, font.id, font.bookmark.key});
        fontsByID.emplace(font.id, font.key);
    }
    // The files' paths, read only when some font comes with a place.
    std::unordered_map<ObjectKey, std::string> paths;
    if (std::any_of(tagDescriptors.begin(), tagDescriptors.end(),
                    [](const TagDescriptor& descriptor) { return !descriptor.places.empty(); }))
        for (const auto& bookmark : db_->objects<ManagedBookmark>())
            paths.emplace(bookmark.key, bookmark.path);

    // Each font's tags are read once and then kept up to date here: reading
    // a font's whole list for every tag attached made 20,000 tags on one
    // font take minutes.
    std::unordered_map<ObjectKey, std::unordered_set<ObjectKey>> tagsByFont;
    const auto tagsOf = [&](ObjectKey font) -> std::unordered_set<ObjectKey>& {
        auto found = tagsByFont.find(font);
        if (found == tagsByFont.end()) {
            const auto keys = db_->listKeys(ManagedFont::tags, font);
            found = tagsByFont.emplace(font, std::unordered_set<ObjectKey>(keys.begin(), keys.end())).first;
        }
        return found->second;
    };

    // The fonts a name (and its place, when known) stands for.
    // A face without a PostScript name is written under another name: it is
    // found by its record or its file only.
    const auto atPath = [&](const std::string& name, const std::string& path, std::vector<ObjectKey>& keys) {
        const auto named = fontsByName.find(name);
        if (named == fontsByName.end())
            return;
        for (const auto& font : named->second)
            if (font.bookmark)
                if (auto found = paths.find(*font.bookmark); found != paths.end() && found->second == path)
                    keys.push_back(font.key);
    };
    const auto matching = [&](const std::string& name, const FontPlace* place, bool& several) {
        std::vector<ObjectKey> keys;
        several = false;
        if (place && !place->id.empty())
            if (auto found = fontsByID.find(place->id); found != fontsByID.end())
                return std::vector<ObjectKey>{found->second};
        if (place && !place->path.empty()) {
            atPath(name, place->path, keys);
            if (keys.empty() && !name.empty())
                atPath(std::string(), place->path, keys);
            if (!keys.empty())
                return keys;
        }
        const auto named = fontsByName.find(name);
        if (name.empty() || named == fontsByName.end())
            return keys;
        for (const auto& font : named->second)
            keys.push_back(font.key);
        several = keys.size() > 1;
        return keys;
    };

    ImportOutcome outcome;
    std::set<std::string> several, missing;
    std::unordered_set<ObjectKey> tagged;
    for (const auto& descriptor : tagDescriptors) {
        SanitizedTag::Refusal refusal = SanitizedTag::Refusal::empty;
        auto sanitized = SanitizedTag::fromText(descriptor.tag, &refusal);
        if (!sanitized) {
            Logger::error({"Could not sanitize tag", loggableText(descriptor.tag.substr(0, 200)),
                           SanitizedTag::describe(refusal)});
            continue;
        }
        const ManagedTag tag = creator.tag(*sanitized);
        ++outcome.tags;
        const bool placed = descriptor.places.size() == descriptor.fonts.size();
        for (std::size_t i = 0; i < descriptor.fonts.size(); ++i) {
            const std::string& name = descriptor.fonts[i];
            bool matchedSeveral = false;
            const auto fonts = matching(name, placed ? &descriptor.places[i] : nullptr, matchedSeveral);
            if (fonts.empty() && !name.empty())
                missing.insert(name);
            if (matchedSeveral)
                several.insert(name);
            for (ObjectKey font : fonts) {
                tagged.insert(font);
                if (tagsOf(font).insert(tag.key).second)
                    db_->appendToList(ManagedFont::tags, font, tag.key);
            }
        }
    }
    outcome.fonts = tagged.size();
    outcome.taggedFonts.assign(tagged.begin(), tagged.end());
    std::sort(outcome.taggedFonts.begin(), outcome.taggedFonts.end());
    outcome.several.assign(several.begin(), several.end());
    outcome.missing.assign(missing.begin(), missing.end());
    return outcome;
}

std::string TagRepo::rename(const ManagedTag& tag, const std::string& newName)
{
    if (!tag.isOwnedByUser)
        raise(RenameError::notAllowed, "the tag " + tag.name + " belongs to the program");
    SanitizedTag::Refusal refusal = SanitizedTag::Refusal::empty;
    auto sanitized = SanitizedTag::fromText(newName, &refusal);
    if (!sanitized)
        raise(RenameError::invalidName, "\"" + newName.substr(0, 200) + "\" is not a tag name: " +
                                            SanitizedTag::describe(refusal));
    rename(tag, *sanitized);
    return sanitized->name;
}

void TagRepo::rename(const ManagedTag& tag, const SanitizedTag& newName)
{
    auto current = db_->object<ManagedTag>(tag.key);
    if (!current)
        raise(Database::DatabaseError::objectNotFound, "the tag " + tag.name + " was deleted");
    if (current->name == newName.name)
        return;
    if (this->tag(newName.name))
        raise(RenameError::duplicate, "a tag named " + newName.name + " exists");

    // The descendants' new names, checked against every tag outside the
    // subtree: the subtree's own old names are renamed away in the same write.
    const std::string oldName = current->name;
    std::vector<std::pair<ObjectKey, std::string>> renamed;
    std::unordered_set<ObjectKey> subtree{current->key};
    std::vector<PredicateScalar> newNames;
    for (const auto& descendant : descendants(*current, true)) {
        // A descendant is named by the old name, a slash and its own parts.
        // The new name takes the old one's place byte for byte: counted in
        // characters, a mark that joins the character after it (U+0600) would
        // take the slash along. A stray child of a damaged library, named
        // otherwise, keeps its name.
        if (!descendant.name.starts_with(oldName + "/"))
            continue;
        std::string name = newName.name + descendant.name.substr(oldName.size());
        subtree.insert(descendant.key);
        newNames.emplace_back(name);
        renamed.emplace_back(descendant.key, std::move(name));
    }
    if (!newNames.empty()) {
        for (ObjectKey holder : db_->keys<ManagedTag>({StorePredicate::compare("name", Op::in, newNames)}))
            if (!subtree.count(holder))
                raise(RenameError::duplicate, "a renamed descendant of " + oldName + " would take a name in use");
    }

    db_->write([&] {
        db_->modify<ManagedTag>(current->key, [&](ManagedTag& stored) { stored.name = newName.name; });
        for (const auto& [key, name] : renamed)
            db_->modify<ManagedTag>(key, [&](ManagedTag& stored) { stored.name = name; });
        Link<ManagedTag> parent;
        if (auto parentName = newName.parent()) {
            TagCreator creator(*this);
            parent = creator.tag(*parentName).key;
        }
        db_->modify<ManagedTag>(current->key, [&](ManagedTag& stored) { stored.parent = parent; });
    });
}

void TagRepo::togglePinned(const ManagedTag& tag)
{
    db_->write([&] {
        db_->modify<ManagedTag>(tag.key, [](ManagedTag& stored) { stored.isPinned = !stored.isPinned; });
    });
}

// --- Removal

void TagRepo::removeAllUserTags()
{
    db_->write([&] { removeAllUserTagsStep(); });
}

void TagRepo::removeAllUserTagsStep()
{
    db_->removeAll<ManagedTag>(removableUserTags());
}

std::vector<std::string> TagRepo::remove(const std::vector<RemovableTag>& tags)
{
    std::vector<std::string> ids;
    db_->write([&] {
        for (const auto& value : tags) {
            auto removed = remove(value);
            ids.insert(ids.end(), removed.begin(), removed.end());
        }
    });
    return ids;
}

std::vector<std::string> TagRepo::remove(const RemovableTag& value)
{
    if (auto* source = std::get_if<RemovableTag::Virtual>(&value.value))
        return deleteFonts(source->filter ? source->filter->predicate() : StorePredicate::falsePredicate());

    const std::string& name = std::get<RemovableTag::Named>(value.value).name;
    auto found = tag(name);
    if (!found) {
        Logger::warning({"Could not find tag to remove", name});
        return {};
    }
    auto directories = db_->backLinks(ManagedTag::directory, found->key);
    if (!directories.empty())
        return removeFolder(directories.front(), *found);
    if (!found->isOwnedByUser) {
        Logger::warning({"Can't delete app owned tag"});
        return {};
    }
    deleteRecursively(*found);
    return {};
}

std::vector<std::string> TagRepo::removeFolder(const ManagedDirectory& directory, const ManagedTag& tag)
{
    // Renamed first, so that this tag no longer counts as a folder tag (a name
    // beginning with "/") among the tags of its own fonts.
    db_->modify<ManagedTag>(tag.key, [](ManagedTag& stored) { stored.name = "\\" + stored.name; });

    auto ids = deleteFonts(StorePredicate::any("tags", Op::equal, tag.key) &&
                           StorePredicate::compare("bookmark.isExplicit", Op::equal, false) &&
                           StorePredicate::none("tags.name", Op::beginsWith, "/"));
    db_->remove<ManagedTag>(tag.key);
    if (directory.bookmark)
        db_->remove<ManagedBookmark>(*directory.bookmark);
    db_->remove<ManagedDirectory>(directory.key);
    return ids;
}

void TagRepo::deleteRecursively(const ManagedTag& tag)
{
    // Leaves first: the subtree in depth-first order, deleted from its end.
    auto subtree = descendants(tag, true);
    std::vector<ObjectKey> keys;
    keys.reserve(subtree.size() + 1);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        keys.push_back(it->key);
    keys.push_back(tag.key);
    db_->remove<ManagedTag>(keys);
}

// Deletes the fonts that match, then the imported files and the families that
// no font uses any more; the ids of the deleted fonts in the database's order.
std::vector<std::string> TagRepo::deleteFonts(const StorePredicate& predicate)
{
    std::vector<std::string> ids;
    std::vector<ObjectKey> keys;
    for (const auto& font : db_->objects<ManagedFont>({predicate})) {
        ids.push_back(font.id);
        keys.push_back(font.key);
    }
    db_->remove<ManagedFont>(keys);
    db_->removeAll<ManagedBookmark>(StorePredicate::compare("isImported", Op::equal, true) &&
                                       StorePredicate::compare("isDirectory", Op::equal, false) &&
                                       StorePredicate::compare("fonts.@count", Op::equal, std::int64_t{0}));
    db_->removeAll<ManagedFamily>(StorePredicate::compare("fonts.@count", Op::equal, std::int64_t{0}));
    return ids;
}

// --- TagCreator: the tags this repository makes for a write

TagCreator::TagCreator(TagRepo& repo) : repo_(repo) {}

const ManagedTag* TagCreator::validCached(const std::string& name)
{
    auto found = cache_.find(name);
    const std::uint64_t mark = repo_.db()->deletionMark<ManagedTag>();
    if (found == cache_.end() || mark == 0 || found->second.mark != mark)
        return nullptr;
    return &found->second.tag;
}

void TagCreator::remember(const std::string& name, const ManagedTag& tag)
{
    cache_[name] = {tag, repo_.db()->deletionMark<ManagedTag>()};
}

ManagedTag TagCreator::tag(const SanitizedTag& value)
{
    if (const ManagedTag* cached = validCached(value.name))
        return *cached;
    if (auto stored = repo_.tag(value.name)) {
        remember(value.name, *stored);
        return *stored;
    }

    Database& db = *repo_.db();
    ManagedTag current;
    Link<ManagedTag> parent;
    for (const auto& path : value.paths()) {
        if (const ManagedTag* cached = validCached(path)) {
            current = *cached;
        } else if (auto stored = repo_.tag(path)) {
            current = *stored;
            remember(path, current);
        } else {
            current = ManagedTag(path, value.isOwnedByUser, parent);
            db.add(current);
            ++madeCount_;
            remember(path, current);
        }
        parent = current.key;
    }
    return current;
}

bool TagCreator::hasTag(const SanitizedTag& value)
{
    std::optional<ManagedTag> found;
    if (const ManagedTag* cached = validCached(value.name))
        found = *cached;
    else
        found = repo_.tag(value.name);
    if (!found) {
        cache_.erase(value.name);
        return false;
    }
    remember(value.name, *found);
    return true;
}

} // namespace glyphora
