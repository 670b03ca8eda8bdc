#pragma once
// Proposals that tidy the stored families up: a merge gathers one-style
// families such as "Foo Bold" and "Foo Light" (and a family named "Foo")
// into "Foo"; a split moves the faces of one source (the system's folders,
// the remote catalogue, the variable cuts, ...) out of a family that mixes
// sources. Reads the store on the calling thread and never writes it.

#include "families/FontGroup.h"
#include "library/Tag.h"
#include "storage/ManagedFont.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class FamilyReading;
struct ManagedFamily;

namespace FamilySuggestions {

// The lower-case style words that a merge key leaves out.
const std::vector<std::string>& styleWords();

// The family name without its style words, each kept word but the last
// followed by the character that followed it in the name ("Foo Light Bar"
// gives "Foo Bar"); none for fewer than two words, no style word, or style
// words only.
std::optional<std::string> mergeKey(std::string_view familyName);

// The faces of one source.
struct SourceFaces {
    Tag source;
    std::vector<ManagedFont> faces;
};

// Whether a's faces are proposed to leave before b's: the system's, then the
// remote catalogue's, the second remote location's, the variable cuts,
// then fewer faces, a shorter source name, a smaller one.
bool splitOrder(const SourceFaces& a, const SourceFaces& b, const Tag& remoteTag, const Tag& adobeTag);

// The remote catalogue's folder tag and the second remote location's.
Tag remoteTag();
Tag adobeTag();

// Between a family name or key and a source's name in a suggested group's name.
inline constexpr std::string_view nameJoiner = " \u2219 ";

struct Merges {
    std::vector<FontGroup> groups;
    // The family names the merges take up.
    std::set<std::string> placedNames;
};

// The merges that concern the selected families (their names or keys),
// over every stored family, by key in code point order after normalisation.
Merges mergeSuggestions(FamilyReading& reading, const std::vector<ManagedFamily>& families,
                        const std::vector<ManagedFamily>& allFamilies);
// The splits of one family: every source but the one that stays (the last
// in split order) is proposed to leave.
std::vector<FontGroup> splitSuggestions(FamilyReading& reading, const ManagedFamily& family);

} // namespace FamilySuggestions
} // namespace glyphora
