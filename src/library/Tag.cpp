#include "library/Tag.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <unordered_map>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

struct FixedTag {
    const char* id;
    const char* key;
    const char* english;
    const char* comment;
};

// In the order of Tag::Fixed.
constexpr FixedTag fixedTags[] = {
    {"glyphora/all", "tag.all", "All", "Display name for 'all' tag"},
    {"glyphora/tagged", "tag.tagged", "Tagged", "Display name for 'tagged' tag"},
    {"quick-collection", "tag.quickCollection", "Quick Collection", "Display name for 'quick collection' tag"},
    {"glyphora/active", "tag.active", "Activated", "Display name for 'active' tag"},
    {"glyphora/active/temporary", "tag.tempActive", "Temp Activated", "Display name for 'temporarily active' tag"},
    {"glyphora/system", "tag.system", "System", "Display name for 'system' tag (inversed 'user' tag)"},
    {"glyphora/user", "tag.user", "User", "Display name for 'user' tag"},
    {"glyphora/recent", "tag.recent", "Last Import", "Display name for 'last import' tag"},
    {"//font-book", "tag.fontBook", "Font Book", "Display name for 'Font Book' source tag"},
    {"//manual", "tag.manual", "Manual Imports", "Display name for 'Manual' source tag"},
};

const FixedTag& fixed(Tag::Fixed kind) { return fixedTags[static_cast<std::size_t>(kind)]; }

// The last non-empty "/"-separated piece.
std::optional<std::string> lastPiece(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t slash = text.rfind('/', end - 1);
        const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
        if (end > start)
            return std::string(text.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        end = slash;
    }
    return std::nullopt;
}

// A path's text without trailing "/" (the root stays "/").
std::string withoutTrailingSlash(std::string text)
{
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// "ANY tags.name == id OR ANY tags.name BEGINSWITH id/": the tag and every tag below it.
StorePredicate tagOrBelow(const std::string& id)
{
    return StorePredicate::any("tags.name", Op::equal, id) || StorePredicate::any("tags.name", Op::beginsWith, id + "/");
}

// Predicates depend only on the tag's value; built once, kept for the process.
struct PredicateCache {
    std::mutex mutex;
    std::unordered_map<Tag, StorePredicate> predicates;
};

PredicateCache& predicateCache()
{
    static PredicateCache cache;
    return cache;
}

} // namespace

fs::path Tag::Subdir::url() const
{
    if (base.empty())
        return fs::path(withoutTrailingSlash(relative.string()));
    std::string below = relative.string();
    below.erase(0, below.find_first_not_of('/') == std::string::npos ? below.size() : below.find_first_not_of('/'));
    return fs::path(withoutTrailingSlash((base / below).lexically_normal().string()));
}

Tag::Tag(Value value) : value_(std::move(value)) {}

Tag Tag::fromDirectoryPath(std::string_view path)
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return directory("//" + std::string(path));
}

std::optional<Tag> Tag::fromName(std::string_view name)
{
    std::string text = trimmingWhiteSpaceAndNewlines(name);
    const std::size_t hashes = text.find_first_not_of('#');
    text.erase(0, hashes == std::string::npos ? text.size() : hashes);
    if (text.empty())
        return std::nullopt;

    if (text.front() == '!') {
        auto inner = fromName(std::string_view(text).substr(1));
        if (!inner)
            return std::nullopt;
        if (const auto* inverse = std::get_if<Inverse>(&inner->value_))
            return *inverse->tag;
        return Tag::inverse(std::move(*inner));
    }
    if (text == "quick-collection")
        return quickCollection();
    if (text.starts_with("glyphora/")) {
        for (std::size_t i = 0; i < std::size(fixedTags); ++i) {
            if (text == fixedTags[i].id)
                return Tag(static_cast<Fixed>(i));
        }
        return custom(std::move(text));
    }
    if (text.front() == '/') {
        if (text == fixed(Fixed::fontBook).id)
            return fontBook();
        if (text == fixed(Fixed::manual).id)
            return manual();
        const std::size_t separator = text.find("///");
        if (separator == std::string::npos)
            return directory(std::move(text));
        std::string relative = text.substr(separator + 3);
        relative = relative.substr(0, relative.find("///"));
        return subdir(text.substr(0, separator), relative);
    }
    return custom(std::move(text));
}

const std::vector<Tag>& Tag::styleTags()
{
    static const std::vector<Tag> tags = [] {
        std::vector<Tag> made;
        for (const auto style : FontTrait::Style::allCases())
            made.push_back(Tag::style(style));
        return made;
    }();
    return tags;
}

const std::vector<Tag>& Tag::remoteTags()
{
    static const std::vector<Tag> tags = {fromDirectoryPath("Google")};
    return tags;
}

const std::vector<std::string>& Tag::systemFontFolders()
{
    // The system-wide font folders of the XDG data folders.
    static const std::vector<std::string> folders = {"/usr/share/fonts/", "/usr/local/share/fonts/"};
    return folders;
}

std::string Tag::id() const
{
    return std::visit(
        [](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, Directory>)
                return value.id;
            else if constexpr (std::is_same_v<V, Subdir>)
                return value.url().string();
            else if constexpr (std::is_same_v<V, Style>)
                return "style/" + std::string(value.style.rawValue());
            else if constexpr (std::is_same_v<V, Custom>)
                return value.name;
            else if constexpr (std::is_same_v<V, Inverse>) {
                if (const auto* twice = std::get_if<Inverse>(&value.tag->value_))
                    return twice->tag->id();
                return "!" + value.tag->id();
            } else
                return fixed(value).id;
        },
        value_);
}

std::string Tag::name() const
{
    if (const auto* subdir = std::get_if<Subdir>(&value_))
        return (subdir->base.empty() ? std::string() : withoutTrailingSlash(subdir->base.string())) + "///" +
               subdir->relative.string();
    return id();
}

std::string Tag::displayName() const
{
    return std::visit(
        [](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, Directory>)
                return lastPiece(value.id).value_or(value.id);
            else if constexpr (std::is_same_v<V, Subdir>)
                return value.url().filename().string();
            else if constexpr (std::is_same_v<V, Style>)
                return std::string(value.style.rawValue());
            else if constexpr (std::is_same_v<V, Custom>)
                return lastPiece(value.name).value_or("unknown");
            else if constexpr (std::is_same_v<V, Inverse>) {
                const Tag& inner = *value.tag;
                if (const auto* twice = std::get_if<Inverse>(&inner.value_))
                    return twice->tag->displayName();
                if (const auto* kind = std::get_if<Fixed>(&inner.value_)) {
                    switch (*kind) {
                    case Fixed::all: return inner.displayName();
                    case Fixed::tagged:
                        return tr("tag.untagged", "Untagged", "Display name for inversed 'tagged' tag");
                    case Fixed::quickCollection:
                        return tr("tag.uncollected", "Not Collected",
                                  "Display name for inversed 'Quick Collection' tag");
                    case Fixed::active:
                        return tr("tag.deactive", "Deactivated", "Display name for inversed 'active' tag");
                    case Fixed::tempActive:
                        return tr("tag.persistent", "Persistent",
                                  "Display name for inversed 'tempActive' tag, note that this is not the exact "
                                  "inverse of .tempActive, rather: .active AND !.tempActive");
                    case Fixed::user: return Tag::system().displayName();
                    case Fixed::recent:
                        return tr("tag.old", "Earlier Imports", "Display name for inversed 'recent' tag");
                    case Fixed::system:
                    case Fixed::fontBook:
                    case Fixed::manual: break;
                    }
                }
                return formatLocalized(tr("tag.inverse", "Not %@", "General display name for inversed tag"),
                                       {inner.displayName()});
            } else {
                const FixedTag& entry = fixed(value);
                return tr(entry.key, entry.english, entry.comment);
            }
        },
        value_);
}

bool Tag::isOwnedByUser() const
{
    if (const auto* inverse = std::get_if<Inverse>(&value_))
        return inverse->tag->isOwnedByUser();
    return std::holds_alternative<Style>(value_) || std::holds_alternative<Custom>(value_);
}

bool Tag::isUsableByUser() const
{
    if (const auto* inverse = std::get_if<Inverse>(&value_)) {
        if (const auto* kind = std::get_if<Fixed>(&inverse->tag->value_); kind && *kind == Fixed::active)
            return false;
        return inverse->tag->isUsableByUser();
    }
    if (const auto* kind = std::get_if<Fixed>(&value_))
        return *kind == Fixed::quickCollection || *kind == Fixed::active || *kind == Fixed::tempActive;
    return std::holds_alternative<Style>(value_) || std::holds_alternative<Custom>(value_);
}

const Tag& Tag::uninverted() const
{
    const Tag* tag = this;
    while (const auto* inverse = std::get_if<Inverse>(&tag->value_))
        tag = inverse->tag.get();
    return *tag;
}

bool Tag::operator<(const Tag& other) const
{
    return lowercased(uninverted().id()) < lowercased(other.uninverted().id());
}

StorePredicate Tag::predicate() const
{
    auto& cache = predicateCache();
    {
        std::lock_guard hold(cache.mutex);
        if (auto found = cache.predicates.find(*this); found != cache.predicates.end())
            return found->second;
    }
    // Built outside the lock: compound predicates ask for their parts.
    StorePredicate made = makePredicate();
    std::lock_guard hold(cache.mutex);
    return cache.predicates.try_emplace(*this, std::move(made)).first->second;
}

StorePredicate Tag::makePredicate() const
{
    if (const auto* directory = std::get_if<Directory>(&value_))
        return StorePredicate::any("tags.name", Op::equal, directory->id);
    if (std::holds_alternative<Subdir>(value_))
        return StorePredicate::compare("bookmark.path", Op::beginsWith, id() + "/");
    if (std::holds_alternative<Style>(value_) || std::holds_alternative<Custom>(value_))
        return tagOrBelow(id());
    if (const auto* inverse = std::get_if<Inverse>(&value_)) {
        const Tag& inner = *inverse->tag;
        if (const auto* twice = std::get_if<Inverse>(&inner.value_))
            return twice->tag->predicate();
        if (const auto* kind = std::get_if<Fixed>(&inner.value_); kind && *kind == Fixed::tempActive)
            return active().predicate() && !inner.predicate();
        return !inner.predicate();
    }
    switch (std::get<Fixed>(value_)) {
    case Fixed::tagged: return StorePredicate::any("tags.isOwnedByUser", Op::equal, true);
    case Fixed::system: {
        std::vector<StorePredicate> below;
        for (const auto& folder : systemFontFolders())
            below.push_back(StorePredicate::compare("bookmark.path", Op::beginsWith, folder));
        return StorePredicate::anyOf(std::move(below));
    }
    case Fixed::user: return !system().predicate();
    case Fixed::fontBook:
        return StorePredicate::compare("bookmark.isExplicit", Op::equal, false) &&
               StorePredicate::none("tags.name", Op::beginsWith, std::string("/"));
    case Fixed::manual: return StorePredicate::compare("bookmark.isExplicit", Op::equal, true);
    case Fixed::all:
    case Fixed::quickCollection:
    case Fixed::active:
    case Fixed::tempActive:
    case Fixed::recent: break;
    }
    return tagOrBelow(id());
}

} // namespace glyphora

glyphora::Tag nlohmann::adl_serializer<glyphora::Tag>::from_json(const nlohmann::json& json)
{
    const std::string name = json.at("name").get<std::string>();
    auto tag = glyphora::Tag::fromName(name);
    if (!tag)
        glyphora::raise(glyphora::Tag::DecodeError::couldNotDecode, name);
    return std::move(*tag);
}

void nlohmann::adl_serializer<glyphora::Tag>::to_json(nlohmann::json& json, const glyphora::Tag& tag)
{
    json = nlohmann::json{{"name", tag.name()}};
}
