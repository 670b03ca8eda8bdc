#pragma once
// The desktop's own colours as one appearance renders them, frozen into sRGB:
// the high-contrast themes are built from them. The view layer fills a
// snapshot per appearance from the application palette and installs it; until
// then (and in tests that install nothing) fixed defaults stand in.
// Installed and read on the main thread.

#include "foundation/SRGBColor.h"

#include <string_view>

namespace glyphora {

// The two appearances an application or a theme can have.
enum class Appearance { light, dark };

std::string_view appearanceName(Appearance appearance);

enum class SystemColor { text, textBackground, label, secondaryLabel, controlBackground, systemBlue };

struct SystemColors {
    SRGBColor text;
    SRGBColor textBackground;
    SRGBColor label;
    SRGBColor secondaryLabel;
    SRGBColor controlBackground;
    SRGBColor systemBlue;

    SRGBColor operator[](SystemColor color) const;

    // The stand-ins used until the view layer installs the desktop's colours.
    static SystemColors defaults(Appearance appearance);
    // The installed snapshot of the appearance, else its defaults.
    static SystemColors installed(Appearance appearance);
    static void install(Appearance appearance, const SystemColors& colors);
    // Tests only: back to the defaults.
    static void resetForTesting();

    friend bool operator==(const SystemColors&, const SystemColors&) = default;
};

} // namespace glyphora
