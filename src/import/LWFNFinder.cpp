#include "import/LWFNFinder.h"

namespace glyphora {

std::string LWFNFinder::find(std::string_view postScriptName) const
{
    std::string name;
    int budget = 5;
    for (char c : postScriptName) {
        if (c == '-') {
            budget = 3;
        } else if (c >= 'A' && c <= 'Z') {
            if (budget != 5)
                budget = 3;
            name += c;
            --budget;
        } else if (budget > 0) {
            name += c;
            --budget;
        }
    }
    return name;
}

} // namespace glyphora
