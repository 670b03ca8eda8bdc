#pragma once
// Readable test failures for the OpenType layout records.

#include "parsing/OpenType.h"

#include <ostream>

namespace glyphora {

inline void PrintTo(const OpenType::Feature& feature, std::ostream* out)
{
    *out << "'" << feature.tag << "' lookups [";
    for (std::size_t i = 0; i < feature.lookupIndices.size(); ++i)
        *out << (i ? " " : "") << feature.lookupIndices[i];
    *out << "]";
}

inline void PrintTo(const OpenType::Script::LangSys& langSys, std::ostream* out)
{
    *out << "LangSys '" << langSys.langSysTag << "' required ";
    if (langSys.required)
        PrintTo(*langSys.required, out);
    else
        *out << "none";
    *out << " features {";
    for (const OpenType::Feature& feature : langSys.features) {
        *out << " ";
        PrintTo(feature, out);
    }
    *out << " }";
}

inline void PrintTo(const OpenType::Script& script, std::ostream* out)
{
    *out << "Script '" << script.tag << "' default ";
    if (script.defaultLangSys)
        PrintTo(*script.defaultLangSys, out);
    else
        *out << "none";
    *out << " others {";
    for (const OpenType::Script::LangSys& langSys : script.others) {
        *out << " ";
        PrintTo(langSys, out);
    }
    *out << " }";
}

} // namespace glyphora
