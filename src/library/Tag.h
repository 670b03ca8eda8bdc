#pragma once
// A tag names one source or collection of fonts: a linked folder or a folder
// inside one, a style class, a tag of the user's, the quick collection, the
// activated fonts, the system's fonts, and so on. Every font list, sidebar
// entry, attachment, saved selection and backup keeps a tag as one string,
// its stored name, which the parser turns back into the tag.
//
// A tag is a plain value: it has an id (the name of its stored counterpart,
// the key of hashing and ordering), a stored name, a display name, two flags
// (owned by the user, usable by the user) and the store predicate that
// selects its fonts. Any thread may use tags; predicates are built once per
// tag and kept for the process.

#include "foundation/StorePredicate.h"
#include "parsing/FontTrait.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class Tag final : public FontPredicatable {
public:
    // Thrown as Error<DecodeError> with the rejected name as its message.
    enum class DecodeError { couldNotDecode };

    // A linked folder, by the id of its stored tag ("//" + its path without
    // the leading "/", or "//Google").
    struct Directory {
        std::string id;
        bool operator==(const Directory&) const = default;
    };
    // A folder inside a linked folder: `relative` below `base` (the linked
    // folder's path as stored). Without a base, `relative` stands alone.
    struct Subdir {
        std::filesystem::path base;
        std::filesystem::path relative;
        bool operator==(const Subdir&) const = default;
        // The absolute path, without a trailing "/".
        std::filesystem::path url() const;
    };
    struct Style {
        FontTrait::Style style;
        bool operator==(const Style&) const = default;
    };
    // A tag of the user's (or an imported one); a nested tag's name is its
    // parent's name, "/" and its own.
    struct Custom {
        std::string name;
        bool operator==(const Custom&) const = default;
    };
    // The fonts the inner tag does not select.
    struct Inverse {
        std::shared_ptr<const Tag> tag;
        bool operator==(const Inverse& other) const { return *tag == *other.tag; }
    };
    // The cases without a payload, in their order.
    enum class Fixed { all, tagged, quickCollection, active, tempActive, system, user, recent, fontBook, manual };

    using Value = std::variant<Directory, Subdir, Style, Custom, Inverse, Fixed>;

    Tag(Value value);

    static Tag directory(std::string id) { return Tag(Directory{std::move(id)}); }
    static Tag subdir(std::filesystem::path base, std::filesystem::path relative)
    {
        return Tag(Subdir{std::move(base), std::move(relative)});
    }
    static Tag style(FontTrait::Style style) { return Tag(Style{style}); }
    static Tag custom(std::string name) { return Tag(Custom{std::move(name)}); }
    static Tag inverse(Tag tag) { return Tag(Inverse{std::make_shared<const Tag>(std::move(tag))}); }
    static Tag all() { return Tag(Fixed::all); }
    static Tag tagged() { return Tag(Fixed::tagged); }
    static Tag quickCollection() { return Tag(Fixed::quickCollection); }
    static Tag active() { return Tag(Fixed::active); }
    static Tag tempActive() { return Tag(Fixed::tempActive); }
    static Tag system() { return Tag(Fixed::system); }
    static Tag user() { return Tag(Fixed::user); }
    static Tag recent() { return Tag(Fixed::recent); }
    static Tag fontBook() { return Tag(Fixed::fontBook); }
    static Tag manual() { return Tag(Fixed::manual); }

    // The directory tag of a folder path (or a remote's name): every leading
    // "/" dropped and "//" put in front.
    static Tag fromDirectoryPath(std::string_view path);
    // The parser of stored names; none for a name that is empty once white
    // space at its ends and leading "#" are removed. It never gives a style
    // tag: a style tag's name reads back as a custom tag of the same id.
    static std::optional<Tag> fromName(std::string_view name);

    // The six style tags, in the order of the style classes.
    static const std::vector<Tag>& styleTags();
    // The directory tags of remote locations: "//Google".
    static const std::vector<Tag>& remoteTags();
    // The folders whose fonts are the system's; the system tag selects the
    // fonts below them, and fonts found nowhere else count as the system's.
    static const std::vector<std::string>& systemFontFolders();

    const Value& value() const noexcept { return value_; }

    std::string id() const;
    // Equal to the id except for a subdir: base "///" relative.
    std::string name() const;
    std::string displayName() const;
    bool isOwnedByUser() const;
    bool isUsableByUser() const;
    // The tag with every inverse wrapper removed.
    const Tag& uninverted() const;

    // The store predicate over stored fonts that selects the tag's fonts;
    // built on first use and kept for the process.
    StorePredicate predicate() const override;

    // Same case, equal payloads.
    bool operator==(const Tag& other) const { return value_ == other.value_; }
    // By the lower-cased ids of the uninverted tags.
    bool operator<(const Tag& other) const;
    bool operator>(const Tag& other) const { return other < *this; }
    bool operator<=(const Tag& other) const { return !(other < *this); }
    bool operator>=(const Tag& other) const { return !(*this < other); }

private:
    StorePredicate makePredicate() const;

    Value value_;
};

} // namespace glyphora

// A tag in JSON: {"name": <stored name>}. Reading a name the parser refuses
// throws Error<Tag::DecodeError> carrying the name as read; a missing or
// non-text name fails with the JSON library's own error.
template <>
struct nlohmann::adl_serializer<glyphora::Tag> {
    static glyphora::Tag from_json(const nlohmann::json& json);
    static void to_json(nlohmann::json& json, const glyphora::Tag& tag);
};

// The hash of the id alone.
template <>
struct std::hash<glyphora::Tag> {
    std::size_t operator()(const glyphora::Tag& tag) const { return std::hash<std::string>{}(tag.id()); }
};
