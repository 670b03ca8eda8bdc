#include "activation/FontManagerDescriptions.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

std::string description(FontRegistry::Scope scope)
{
    switch (static_cast<int>(scope)) {
    case 0:
        return "None";
    case 1:
        return "Process";
    case 2:
        return "Persistent";
    case 3:
        return "Session";
    default:
        Support::logger().error({"Unsupported CTFontManagerScope", static_cast<int>(scope)});
        return "Unknown";
    }
}

std::string description(FontManagerFormat format)
{
    switch (static_cast<int>(format)) {
    case 0:
        return "Unknown";
    case 1:
        return "OpenType PostScript";
    case 2:
        return "OpenType TrueType";
    case 3:
        return "TrueType";
    case 4:
        return "PostScript";
    case 5:
        return "Bitmap";
    default:
        Support::logger().error({"Unsupported CTFontFormat", static_cast<int>(format)});
        return "Unknown";
    }
}

} // namespace glyphora
