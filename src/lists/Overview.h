#pragma once
// The two values of the font overview: what it loads (Source) and how it
// shows it (Display). The display is stored through two preferences: the
// list display is "overviewTable"; the grid's single-column layout is
// "showList", which the list leaves as it was, so that going back from the
// list finds the grid as the user left it.

#include "foundation/StorePredicate.h"
#include "library/ContainerLoader.h"
#include "library/Ordering.h"
#include "library/Tag.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Preferences;

struct Overview {
    Overview() = delete;

    struct Source {
        // The selected sidebar tags; a font of any of them is listed.
        std::vector<Tag> tags;
        // The search filters; every one must hold.
        std::vector<std::shared_ptr<const FontPredicatable>> filters;
        // When present, only fonts that can show every character of it.
        std::optional<std::string> filterMissingGlyphs;
        // Each family is one entry.
        bool groupByFamily = true;
        Ordering ordering;
        Ordering::Subordering subordering = Ordering::Subordering::appearance;

        // The request the container loader reads.
        ContainerRequest request() const;
    };

    enum class Display { grid, column, list };

    // The stored display: list when "overviewTable" is on, else column when
    // "showList" is on, else grid.
    static Display display(const Preferences& prefs);
    // Writes the two preferences, "overviewTable" first, each notifying its
    // subscribers; `list` leaves "showList" as it is.
    static void save(Display display, Preferences& prefs);
};

} // namespace glyphora
