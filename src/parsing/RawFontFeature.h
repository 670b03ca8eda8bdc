#pragma once
// One feature of a face as the face declares it, with its settings: an AAT
// feature type of the 'feat' table (identified by its number) or an OpenType
// feature tag of GSUB or GPOS. The feature browser names features by them
// and, for faces without OpenType layout tables, lists them.

#include <cstdint>
#include <string>
#include <vector>

namespace glyphora {

struct RawFontFeature {
    struct Selector {
        // The AAT selector number, or the OpenType feature value (1 is on).
        std::int64_t id = 0;
        std::string name;
        // In effect when nothing is asked for.
        bool isDefault = false;

        // "<id> <name>", with "*" after a default ("2 Common Ligatures*").
        std::string description() const;
    };

    // The AAT feature type in decimal ("1"), or the OpenType tag ("liga").
    std::string id;
    // The font's name for the feature; an OpenType feature the font does not
    // name is called by its tag in apostrophes ("'liga'").
    std::string name;
    std::vector<Selector> selectors;
    // Exactly one selector is in force at a time.
    bool isExclusive = false;
    bool isOpenType = false;

    // "<id>[ [OT] ] - <name>: [!][<selectors, comma-separated>]", for logs.
    std::string description() const;
};

} // namespace glyphora
