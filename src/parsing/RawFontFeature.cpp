#include "parsing/RawFontFeature.h"

namespace glyphora {

std::string RawFontFeature::Selector::description() const
{
    std::string text = std::to_string(id) + " " + name;
    if (isDefault)
        text += "*";
    return text;
}

std::string RawFontFeature::description() const
{
    std::string text = id;
    if (isOpenType)
        text += " [OT] ";
    text += " - " + name + ": ";
    if (isExclusive)
        text += "!";
    text += "[";
    for (std::size_t index = 0; index < selectors.size(); ++index) {
        if (index > 0)
            text += ", ";
        text += selectors[index].description();
    }
    text += "]";
    return text;
}

} // namespace glyphora
