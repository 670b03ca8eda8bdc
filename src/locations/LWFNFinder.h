#pragma once
// The classic outline-file name of a PostScript font: every word of the
// PostScript name shortened, the first to 5 characters and each later one to
// 3, a hyphen or an uppercase letter starting a new word ("Helvetica-
// BoldOblique" gives "HelveBolObl", "minion" gives "minio"). Characters are
// user-perceived characters and upper case is Unicode's, so a name from a
// font file is never cut inside a character.
//
// The name comes from font data: its callers must accept the result only as
// one plain file name (FileRelationManager does).

#include <string>
#include <string_view>

namespace glyphora {

class LWFNFinder {
public:
    std::string find(std::string_view postScriptName) const;
};

} // namespace glyphora
