#pragma once
// What a document that embeds a font may do with it, from the fsType bits of
// the font's 'OS/2' table, and the line that describes it to the user.

#include "parsing/Parser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

class FontEmbedRestrictionsExtractor {
public:
    enum class UsageRestriction {
        installable,
        licensed,
        viewable,
        editable,
    };

    struct EmbedRestrictions {
        UsageRestriction usage = UsageRestriction::installable;
        bool allowSubsetting = true; // the font may be subset before embedding
        bool allowOutlines = true;   // outlines may be embedded, not only bitmaps

        bool operator==(const EmbedRestrictions&) const = default;
    };

    // The restrictions of a face from the bytes of its 'OS/2' table; nothing
    // exactly when OS2Parser::parse gives nothing (its warnings name the face
    // by `postScriptName`). Never throws.
    static std::optional<EmbedRestrictions> extract(std::optional<Parser::Bytes> os2Table,
                                                    std::string_view postScriptName = {});

    // The restrictions that fsType bits grant. Where several usage bits are
    // set, the least restrictive wins.
    static EmbedRestrictions restrictions(std::uint16_t fsType);

    // The localised one-line description of a usage.
    static std::string description(UsageRestriction usage);
};

} // namespace glyphora
