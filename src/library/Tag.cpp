#include "library/Tag.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "base/paths/Paths.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

constexpr std::string_view allID = "glyphora/all";
constexpr std::string_view taggedID = "glyphora/tagged";
constexpr std::string_view quickCollectionID = "quick-collection";
constexpr std::string_view activeID = "glyphora/active";
constexpr std::string_view tempActiveID = "glyphora/active/temporary";
constexpr std::string_view systemID = "glyphora/system";
constexpr std::string_view userID = "glyphora/user";
constexpr std::string_view recentID = "glyphora/recent";
constexpr std::string_view fontBookID = "//font-book";
constexpr std::string_view manualID = "//manual";
constexpr std::string_view builtInPrefix = "glyphora/";
constexpr std::string_view subdirSeparator = "///";

// Without trailing "/", except for the root itself.
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The last non-empty piece between "/"; none when there is none.
std::optional<std::string> lastPiece(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t slash = text.rfind('/', end - 1);
        std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (end > start)
            return text.substr(start, end - start);
        if (slash == std::string::npos)
            break;
        end = slash;
    }
    return std::nullopt;
}

std::vector<std::string> splitAtSeparator(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(subdirSeparator, start);
        if (found == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, found - start));
        start = found + subdirSeparator.size();
    }
}

// The tag of a text that is neither empty nor an inversion.
Tag parsePlain(const std::string& text)
{
    if (text == quickCollectionID)
        return Tag::quickCollection();
    if (text.starts_with(builtInPrefix)) {
        if (text == allID)
            return Tag::all();
        if (text == taggedID)
            return Tag::tagged();
        if (text == activeID)
            return Tag::active();
        if (text == tempActiveID)
            return Tag::tempActive();
        if (text == systemID)
            return Tag::system();
        if (text == userID)
            return Tag::user();
        if (text == recentID)
            return Tag::recent();
        return Tag::custom(text);
    }
    if (text.starts_with('/')) {
        if (text == fontBookID)
            return Tag::fontBook();
        if (text == manualID)
            return Tag::manual();
        auto parts = splitAtSeparator(text);
        if (parts.size() >= 2) {
            std::optional<std::string> base;
            if (!parts[0].empty())
                base = parts[0];
            return Tag::subdir(std::move(base), parts[1]);
        }
        return Tag::directory(text);
    }
    return Tag::custom(text);
}

struct PredicateCache {
    std::mutex mutex;
    std::unordered_map<Tag, StorePredicate> predicates;
};

PredicateCache& predicateCache()
{
    static PredicateCache cache;
    return cache;
}

StorePredicate taggedWithPrefix(const std::string& id)
{
    return StorePredicate::anyOf({StorePredicate::any("tags.name", Op::equal, id),
                                  StorePredicate::any("tags.name", Op::beginsWith, id + "/")});
}

} // namespace

// --- Making tags

Tag Tag::directory(std::string id)
{
    Tag tag(Kind::directory);
    tag.text_ = std::move(id);
    tag.computeId();
    return tag;
}

Tag Tag::fromDirectoryPath(std::string_view directoryPath)
{
    std::size_t first = directoryPath.find_first_not_of('/');
    std::string_view rest = first == std::string_view::npos ? std::string_view() : directoryPath.substr(first);
    return directory("//" + std::string(rest));
}

Tag Tag::subdir(std::optional<std::string> basePath, std::string relativePath)
{
    Tag tag(Kind::subdir);
    if (basePath)
        tag.base_ = withoutTrailingSlash(std::move(*basePath));
    tag.text_ = withoutTrailingSlash(std::move(relativePath));
    tag.computeId();
    return tag;
}

Tag Tag::style(FontTrait::Style style)
{
    Tag tag(Kind::style);
    tag.style_ = style;
    tag.computeId();
    return tag;
}

Tag Tag::custom(std::string name)
{
    Tag tag(Kind::custom);
    tag.text_ = std::move(name);
    tag.computeId();
    return tag;
}

Tag Tag::inverse(Tag inner)
{
    Tag tag(Kind::inverse);
    tag.inner_ = std::make_shared<const Tag>(std::move(inner));
    tag.computeId();
    return tag;
}

#define GLYPHORA_FIXED_TAG(function, kind)                                                                             \
    Tag Tag::function()                                                                                                \
    {                                                                                                                  \
        Tag tag(Kind::kind);                                                                                           \
        tag.computeId();                                                                                               \
        return tag;                                                                                                    \
    }
GLYPHORA_FIXED_TAG(all, all)
GLYPHORA_FIXED_TAG(tagged, tagged)
GLYPHORA_FIXED_TAG(quickCollection, quickCollection)
GLYPHORA_FIXED_TAG(active, active)
GLYPHORA_FIXED_TAG(tempActive, tempActive)
GLYPHORA_FIXED_TAG(system, system)
GLYPHORA_FIXED_TAG(user, user)
GLYPHORA_FIXED_TAG(recent, recent)
GLYPHORA_FIXED_TAG(fontBook, fontBook)
GLYPHORA_FIXED_TAG(manual, manual)
#undef GLYPHORA_FIXED_TAG

void Tag::computeId()
{
    switch (kind_) {
    case Kind::directory:
    case Kind::custom: id_ = text_; return;
    case Kind::subdir: {
        std::filesystem::path path = base_ ? std::filesystem::path(*base_) / text_ : std::filesystem::path(text_);
        id_ = withoutTrailingSlash(path.lexically_normal().string());
        return;
    }
    case Kind::style: id_ = "style/" + std::string(style_->rawValue()); return;
    case Kind::inverse:
        id_ = inner_->kind_ == Kind::inverse ? inner_->inner_->id_ : "!" + inner_->id_;
        return;
    case Kind::all: id_ = allID; return;
    case Kind::tagged: id_ = taggedID; return;
    case Kind::quickCollection: id_ = quickCollectionID; return;
    case Kind::active: id_ = activeID; return;
    case Kind::tempActive: id_ = tempActiveID; return;
    case Kind::system: id_ = systemID; return;
    case Kind::user: id_ = userID; return;
    case Kind::recent: id_ = recentID; return;
    case Kind::fontBook: id_ = fontBookID; return;
    case Kind::manual: id_ = manualID; return;
    }
}

std::optional<Tag> Tag::fromName(std::string_view name)
{
    // Each "!" starts the reading again (trim, drop "#"); the inversions are
    // counted in one pass rather than read by recursion, so that a name of
    // many "!" from a backup or a drag costs neither stack nor quadratic time.
    // Trailing white space is trimmed once: trimming again changes nothing.
    std::u32string scalars = unicodeScalars(trimmingWhiteSpaceAndNewlines(name));
    std::size_t start = 0;
    std::size_t inversions = 0;
    while (true) {
        while (start < scalars.size() && isWhiteSpaceOrNewline(scalars[start]))
            ++start;
        while (start < scalars.size() && scalars[start] == U'#')
            ++start;
        if (start == scalars.size())
            return std::nullopt;
        if (scalars[start] != U'!')
            break;
        ++inversions;
        ++start;
    }
    Tag tag = parsePlain(utf8String(std::u32string_view(scalars).substr(start)));
    if (inversions % 2 == 1)
        return inverse(std::move(tag));
    return tag;
}

const std::vector<Tag>& Tag::styleTags()
{
    static const std::vector<Tag> tags = [] {
        std::vector<Tag> made;
        for (FontTrait::Style style : FontTrait::Style::allCases())
            made.push_back(Tag::style(style));
        return made;
    }();
    return tags;
}

const std::vector<Tag>& Tag::remoteTags()
{
    static const std::vector<Tag> tags{fromDirectoryPath("Google")};
    return tags;
}

// --- What a tag is

std::string Tag::name() const
{
    if (kind_ == Kind::subdir)
        return base_.value_or(std::string()) + std::string(subdirSeparator) + text_;
    return id_;
}

std::string Tag::displayName() const
{
    switch (kind_) {
    case Kind::directory: return lastPiece(id_).value_or(id_);
    case Kind::subdir: {
        std::string last = std::filesystem::path(id_).filename().string();
        return last.empty() ? id_ : last;
    }
    case Kind::style: return std::string(style_->rawValue());
    case Kind::custom: return lastPiece(text_).value_or("unknown");
    case Kind::all: return tr("tag.all", "All", "Display name for 'all' tag");
    case Kind::tagged: return tr("tag.tagged", "Tagged", "Display name for 'tagged' tag");
    case Kind::quickCollection:
        return tr("tag.quickCollection", "Quick Collection", "Display name for 'quick collection' tag");
    case Kind::active: return tr("tag.active", "Activated", "Display name for 'active' tag");
    case Kind::tempActive: return tr("tag.tempActive", "Temp Activated", "Display name for 'temporarily active' tag");
    case Kind::system: return tr("tag.system", "System", "Display name for 'system' tag (inversed 'user' tag)");
    case Kind::user: return tr("tag.user", "User", "Display name for 'user' tag");
    case Kind::recent: return tr("tag.recent", "Last Import", "Display name for 'last import' tag");
    case Kind::fontBook: return tr("tag.fontBook", "System Fonts", "Display name of the source of the fonts the system offers");
    case Kind::manual: return tr("tag.manual", "Manual Imports", "Display name for 'Manual' source tag");
    case Kind::inverse: break;
    }

    const Tag& inner = *inner_;
    switch (inner.kind_) {
    case Kind::inverse: return inner.inner_->displayName();
    case Kind::all: return inner.displayName();
    case Kind::tagged: return tr("tag.untagged", "Untagged", "Display name for inversed 'tagged' tag");
    case Kind::quickCollection:
        return tr("tag.uncollected", "Not Collected", "Display name for inversed 'Quick Collection' tag");
    case Kind::active: return tr("tag.deactive", "Deactivated", "Display name for inversed 'active' tag");
    case Kind::tempActive:
        return tr("tag.persistent", "Persistent",
                  "Display name for inversed 'tempActive' tag, note that this is not the exact inverse of "
                  ".tempActive, rather: .active AND !.tempActive");
    case Kind::user: return system().displayName();
    case Kind::recent: return tr("tag.old", "Earlier Imports", "Display name for inversed 'recent' tag");
    default:
        return formatLocalized(tr("tag.inverse", "Not %@", "General display name for inversed tag"),
                               {inner.displayName()});
    }
}

bool Tag::isOwnedByUser() const
{
    switch (kind_) {
    case Kind::style:
    case Kind::custom: return true;
    case Kind::inverse: return inner_->isOwnedByUser();
    default: return false;
    }
}

bool Tag::isUsableByUser() const
{
    switch (kind_) {
    case Kind::style:
    case Kind::custom:
    case Kind::quickCollection:
    case Kind::active:
    case Kind::tempActive: return true;
    case Kind::inverse: return inner_->kind_ == Kind::active ? false : inner_->isUsableByUser();
    default: return false;
    }
}

Tag Tag::uninverted() const
{
    const Tag* tag = this;
    while (tag->kind_ == Kind::inverse)
        tag = tag->inner_.get();
    return *tag;
}

// --- Predicates

StorePredicate Tag::predicate() const
{
    PredicateCache& cache = predicateCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto found = cache.predicates.find(*this); found != cache.predicates.end())
            return found->second;
    }
    // Built outside the lock: compound predicates take their parts through
    // the cache. Two threads building one tag at once store equal values.
    StorePredicate made = makePredicate();
    std::lock_guard lock(cache.mutex);
    return cache.predicates.try_emplace(*this, std::move(made)).first->second;
}

StorePredicate Tag::makePredicate() const
{
    switch (kind_) {
    case Kind::directory: return StorePredicate::any("tags.name", Op::equal, id_);
    case Kind::subdir: return StorePredicate::compare("bookmark.path", Op::beginsWith, id_ + "/");
    case Kind::style:
    case Kind::custom:
    case Kind::all:
    case Kind::quickCollection:
    case Kind::active:
    case Kind::tempActive:
    case Kind::recent: return taggedWithPrefix(id_);
    case Kind::tagged: return StorePredicate::any("tags.isOwnedByUser", Op::equal, true);
    case Kind::system: {
        std::vector<StorePredicate> folders;
        for (const auto& folder : paths::systemFontFolders())
            folders.push_back(StorePredicate::compare("bookmark.path", Op::beginsWith, folder));
        return StorePredicate::anyOf(std::move(folders));
    }
    case Kind::user: return StorePredicate::negation(system().predicate());
    case Kind::fontBook:
        // Folder tags are the stored tags whose names begin with "/".
        return StorePredicate::allOf({StorePredicate::compare("bookmark.isExplicit", Op::equal, false),
                                      StorePredicate::none("tags.name", Op::beginsWith, std::string("/"))});
    case Kind::manual: return StorePredicate::compare("bookmark.isExplicit", Op::equal, true);
    case Kind::inverse: break;
    }
    const Tag& inner = *inner_;
    if (inner.kind_ == Kind::inverse)
        return inner.inner_->predicate();
    if (inner.kind_ == Kind::tempActive)
        return StorePredicate::allOf({active().predicate(), StorePredicate::negation(tempActive().predicate())});
    return StorePredicate::negation(inner.predicate());
}

bool Tag::selects(const ManagedFont& font, Database& database) const
{
    return database.count<ManagedFont>(
               StorePredicate::allOf({StorePredicate::compare("id", Op::equal, font.id), predicate()})) > 0;
}

void Tag::resetPredicateCacheForTesting()
{
    PredicateCache& cache = predicateCache();
    std::lock_guard lock(cache.mutex);
    cache.predicates.clear();
}

// --- Comparing

bool operator==(const Tag& a, const Tag& b)
{
    if (a.kind_ != b.kind_)
        return false;
    switch (a.kind_) {
    case Tag::Kind::directory:
    case Tag::Kind::custom: return a.text_ == b.text_;
    case Tag::Kind::subdir: return a.base_ == b.base_ && a.text_ == b.text_;
    case Tag::Kind::style: return a.style_ == b.style_;
    case Tag::Kind::inverse: return *a.inner_ == *b.inner_;
    default: return true;
    }
}

bool operator<(const Tag& a, const Tag& b)
{
    return lowercased(a.uninverted().id()) < lowercased(b.uninverted().id());
}

} // namespace glyphora

void nlohmann::adl_serializer<glyphora::Tag>::to_json(nlohmann::json& json, const glyphora::Tag& tag)
{
    json = nlohmann::json::object({{"name", tag.name()}});
}

glyphora::Tag nlohmann::adl_serializer<glyphora::Tag>::from_json(const nlohmann::json& json)
{
    const std::string name = json.at("name").get<std::string>();
    if (auto tag = glyphora::Tag::fromName(name))
        return std::move(*tag);
    glyphora::raise(glyphora::Tag::DecodeError::couldNotDecode, name);
}
