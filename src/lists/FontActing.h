#pragma once
// What the font lists' shared operations ask of the program's font actions:
// switching fonts on and off. The implementation reports its own results
// (alerts, logs); the lists only ask. Main thread only.

#include "storage/ManagedFont.h"

#include <filesystem>
#include <vector>

namespace glyphora {

class FontActing {
public:
    virtual ~FontActing() = default;
    // Activates the fonts (for this session only when `temporarily`), or
    // deactivates them when `on` is false.
    virtual void setActivation(const std::vector<ManagedFont>& fonts, bool on, bool temporarily) = 0;
    // Whether the file is a protected system font, whose activation no one
    // changes: the lists show its badge locked. None is by default.
    virtual bool isProtected(const std::filesystem::path& /*file*/) const { return false; }
};

} // namespace glyphora
