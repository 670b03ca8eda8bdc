#pragma once
// The one payload of fonts dragged or copied inside the program: the ids of
// the fonts, the font the gesture started on and the titles a drag image or a
// drop target shows. It carries ids, never files or text.
//
// The payload of one descriptor is a binary property list whose root is a
// dictionary with exactly the keys "fontIDs" (array of strings), "primaryID",
// "allTitle", "allBadge" and "primaryTitle" (strings); empty values are
// written as such. A drag that carries several descriptors (one per dragged
// row) writes them as one payload whose root is an array of such
// dictionaries, in item order.
//
// Reading takes the payload from any program: a payload that is not a
// property list, lacks a key, has a value of another kind, or carries more
// than maxFontIDs ids gives no descriptor; extra keys are ignored. Errors are
// logged and never thrown. Main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyphora {

struct FontItemDescriptor {
    std::vector<std::string> fontIDs;
    std::string primaryID;
    std::string allTitle;
    std::string allBadge;
    std::string primaryTitle;

    // A payload refers to at most this many fonts in all.
    static constexpr std::size_t maxFontIDs = 100'000;

    // "com.tallowmere.glyphora.FontItem".
    static const std::string& pasteboardType();

    // The payload for the type; none (logged) for any other type.
    std::optional<std::vector<std::uint8_t>> pasteboardPropertyList(const std::string& type) const;
    // The descriptor of a one-descriptor payload of the type; none (logged)
    // for another type or a bad payload.
    static std::optional<FontItemDescriptor> fromPasteboardPropertyList(std::span<const std::uint8_t> bytes,
                                                                        const std::string& type);

    // Several descriptors as one payload (a single one as its own payload).
    static std::vector<std::uint8_t> encodeItems(const std::vector<FontItemDescriptor>& items);
    // The descriptors of a payload that could be read, in order; none for a
    // bad payload. A bad item among good ones is left out, and so are the
    // items that would take the payload past maxFontIDs ids.
    static std::vector<FontItemDescriptor> decodeItems(std::span<const std::uint8_t> bytes);
    // The ids of all descriptors, in order, duplicates kept.
    static std::vector<std::string> allFontIDs(const std::vector<FontItemDescriptor>& items);

    friend bool operator==(const FontItemDescriptor&, const FontItemDescriptor&) = default;
};

} // namespace glyphora
