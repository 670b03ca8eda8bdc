#include "locations/LWFNFinder.h"

#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"

namespace glyphora {

std::string LWFNFinder::find(std::string_view postScriptName) const
{
    std::string name;
    // 5 until the first hyphen or second word; each later word gets 3.
    int budget = 5;
    for (std::string_view character : graphemeClusters(postScriptName)) {
        if (character == "-") {
            budget = 3;
        } else if (isUppercaseCharacter(character)) {
            if (budget != 5)
                budget = 3;
            name += character;
            --budget;
        } else if (budget > 0) {
            name += character;
            --budget;
        }
    }
    return name;
}

} // namespace glyphora
