#pragma once
// A point in a variable font's design space with a name: a named instance
// ("Bold Condensed"), or the variation a face stands at.

#include <cstdint>
#include <map>
#include <string>

namespace glyphora {

struct FontVarInstance {
    std::string name;
    std::map<std::int64_t, double> values;  // axis id → position on that axis

    friend bool operator==(const FontVarInstance&, const FontVarInstance&) = default;
};

} // namespace glyphora
