#include "detail/InfoNotes.h"

#include "foundation/TextHelpers.h"

#include <algorithm>

namespace glyphora {

std::vector<ManagedFont> notedFamilyMembers(const ManagedFont& font, std::vector<ManagedFont> familyFonts)
{
    std::erase_if(familyFonts, [&](const ManagedFont& member) { return member.notes.empty() || member.id == font.id; });
    std::stable_sort(familyFonts.begin(), familyFonts.end(), [](const ManagedFont& a, const ManagedFont& b) {
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    return familyFonts;
}

std::string familyMemberNotesHeader(const ManagedFont& member)
{
    return "\u2937 " + member.localizedDisplayName.value_or(member.displayName);
}

} // namespace glyphora
