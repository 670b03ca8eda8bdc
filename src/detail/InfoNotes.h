#pragma once
// The notes editors the Info tab sets up besides the font's own: one per
// other font of its family that has notes, ordered by stored name, each
// headed by "⤷ " and the font's display name.

#include "storage/ManagedFont.h"

#include <string>
#include <vector>

namespace glyphora {

std::vector<ManagedFont> notedFamilyMembers(const ManagedFont& font, std::vector<ManagedFont> familyFonts);
std::string familyMemberNotesHeader(const ManagedFont& member);

} // namespace glyphora
