#pragma once
// The name of one source or collection of fonts: a linked folder or a folder
// below one, a style class, a tag of the user's, the quick collection, the
// activated fonts, the system's fonts and the other fixed collections, or the
// inverse of any of these. A tag is a plain value; everything that keeps a
// tag (attachments, preferences, drags, backups) keeps one string of it, its
// stored name or its id.
//
// Ids: the built-in collections are "glyphora/" and a name, except
// "quick-collection"; a linked folder is "//" and its path without the
// leading "/"; "//font-book" and "//manual" are the two pseudo-folders; a
// style is "style/" and the style's name; an inverse is "!" and the inner id;
// a nested user tag is its parent's name, "/" and its own name.
//
// Every tag selects its fonts with a store predicate built as an expression
// tree, so a user's tag name only ever reaches the store as a bound value.

#include "foundation/StorePredicate.h"
#include "parsing/FontTrait.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class Database;
struct ManagedFont;

class Tag final : public FontPredicatable {
public:
    // The cases in their fixed order.
    enum class Kind : std::uint8_t {
        directory,       // a linked folder, by its id
        subdir,          // a folder below a linked folder
        style,           // a style class
        custom,          // a tag of the user's, with the tags nested below it
        inverse,         // the fonts the inner tag does not select
        all,             // every font
        tagged,          // fonts carrying a tag the user owns
        quickCollection, // the quick collection
        active,          // activated fonts, permanently or for the session
        tempActive,      // fonts activated for the session only
        system,          // fonts under the system's font folders
        user,            // every other font
        recent,          // the fonts of the last import
        fontBook,        // fonts imported neither by themselves nor in a linked folder
        manual,          // fonts the user imported one by one
    };

    enum class DecodeError {
        couldNotDecode, // the stored name (the message) is no tag
    };

    // --- Making tags

    static Tag directory(std::string id);
    // The tag of a linked folder from its path: every leading "/" dropped and
    // "//" put in front ("/home/a/Fonts" gives "//home/a/Fonts").
    static Tag fromDirectoryPath(std::string_view directoryPath);
    // A folder below a linked folder: its path relative to the linked folder's
    // path (basePath), or an absolute path without a base.
    static Tag subdir(std::optional<std::string> basePath, std::string relativePath);
    static Tag style(FontTrait::Style style);
    static Tag custom(std::string name);
    static Tag inverse(Tag inner);
    static Tag all();
    static Tag tagged();
    static Tag quickCollection();
    static Tag active();
    static Tag tempActive();
    static Tag system();
    static Tag user();
    static Tag recent();
    static Tag fontBook();
    static Tag manual();

    // Reads a stored name back; none for a name that is empty once white space
    // is trimmed and leading "#" are removed (and for "!" before such a name).
    // Every other text is a tag: unknown text is a custom tag, and no text
    // gives a style tag (its stored name reads as a custom tag of that name).
    static std::optional<Tag> fromName(std::string_view name);

    // The six style tags in the order of the style classes.
    static const std::vector<Tag>& styleTags();
    // The linked folders of remote catalogues ("//Google").
    static const std::vector<Tag>& remoteTags();

    // --- What a tag is

    Kind kind() const noexcept { return kind_; }
    // The key of hashing and ordering, the name of the tag's stored
    // counterpart and the string its predicate compares with.
    const std::string& id() const noexcept { return id_; }
    // The stored name: the id, except for a folder below a linked folder,
    // whose name is the base path, "///" and the relative path.
    std::string name() const;
    // The localised title of sidebars, menus and lists.
    std::string displayName() const;
    // Style and custom tags, and inverses of them.
    bool isOwnedByUser() const;
    // Tags the user may apply to fonts.
    bool isUsableByUser() const;
    // The tag with every inversion removed.
    Tag uninverted() const;

    // The payloads: the folder id of a directory tag, the name of a custom tag.
    const std::string& text() const noexcept { return text_; }
    std::optional<FontTrait::Style> styleValue() const noexcept { return style_; }
    // A subdir tag's base path (none without one) and relative path.
    const std::optional<std::string>& basePath() const noexcept { return base_; }
    const std::string& relativePath() const noexcept { return text_; }
    // The inner tag of an inverse; null for every other kind.
    const Tag* inner() const noexcept { return inner_.get(); }

    // The store predicate that selects the tag's fonts, built once per tag
    // for the whole process and then taken from a shared cache.
    StorePredicate predicate() const override;
    // Builds the predicate without the cache (the inner predicates of
    // compound ones still go through it).
    StorePredicate makePredicate() const;
    // Whether the predicate holds for the stored font, as the font's database
    // answers it; false for a font that is no longer stored.
    bool selects(const ManagedFont& font, Database& database) const;

    // Same case with equal payloads. Tags with the same id can differ (a
    // custom tag "//x" and the folder tag "//x").
    friend bool operator==(const Tag& a, const Tag& b);
    // By the lower-cased id of the uninverted tags, byte by byte: a tag and
    // its inverse are neither less nor greater than each other.
    friend bool operator<(const Tag& a, const Tag& b);
    friend bool operator>(const Tag& a, const Tag& b) { return b < a; }
    friend bool operator<=(const Tag& a, const Tag& b) { return !(b < a); }
    friend bool operator>=(const Tag& a, const Tag& b) { return !(a < b); }

    // Tests only: forgets every cached predicate.
    static void resetPredicateCacheForTesting();

private:
    explicit Tag(Kind kind) : kind_(kind) {}
    void computeId();

    Kind kind_ = Kind::all;
    std::string text_;
    std::optional<std::string> base_;
    std::optional<FontTrait::Style> style_;
    std::shared_ptr<const Tag> inner_;
    std::string id_;
};

} // namespace glyphora

// A tag in JSON is {"name": <stored name>}. Reading throws
// Error<Tag::DecodeError>::couldNotDecode with the name as read when it is no
// tag, and the JSON library's error when "name" is missing or not a string.
template <>
struct nlohmann::adl_serializer<glyphora::Tag> {
    static void to_json(nlohmann::json& json, const glyphora::Tag& tag);
    static glyphora::Tag from_json(const nlohmann::json& json);
};

template <>
struct std::hash<glyphora::Tag> {
    std::size_t operator()(const glyphora::Tag& tag) const noexcept { return std::hash<std::string>{}(tag.id()); }
};
