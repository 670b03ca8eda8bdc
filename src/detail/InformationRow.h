#pragma once
// One row of the key and value table of a font's facts (the Info tab and the
// printed detail page show the same rows).

#include <string>

namespace glyphora {

struct InformationRow {
    std::string key;
    std::string value;

    bool operator==(const InformationRow&) const = default;
};

} // namespace glyphora
