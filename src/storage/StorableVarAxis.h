#pragma once
// A variation axis of a face as the importer read it, on its way to the
// shared axis record of its tag.

#include <cstdint>
#include <optional>
#include <string>

namespace glyphora {

struct StorableVarAxis {
    // The axis tag, four characters packed first character highest ("wght" is 0x77676874).
    std::int64_t id = 0;
    // The name the font file gives the axis.
    std::string name;
    // The program's own name for a registered or known axis tag; none for other tags.
    std::optional<std::string> preferredName;

    bool operator==(const StorableVarAxis&) const = default;
};

} // namespace glyphora
