#pragma once
// Property sorters of the in-memory list order (see PropSortRemapper): each
// computes one comparable property from the fonts of a row (one font, or a
// whole family) and compares two of them for its direction.

#include "library/Tag.h"
#include "storage/ManagedFont.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Texts in the order a file manager lists names; an empty text goes after
// every other when ascending and before every other when descending.
struct StringSorter {
    bool ascending = true;
    int compare(const std::string& a, const std::string& b) const;
};

// One text per font (none when the font has no value); a row sorts by the
// least of its texts when ascending and by the greatest otherwise (plain
// string order), "" when no font has one.
struct StringPropSorter {
    bool ascending = true;
    std::function<std::optional<std::string>(const ManagedFont&)> propExtractor;

    std::string prop(const std::vector<ManagedFont>& fonts) const;
    int compare(const std::string& a, const std::string& b) const { return StringSorter{ascending}.compare(a, b); }
};

// The lightest and heaviest weight of a row, times 1000, without NaN weights;
// both -1000 when none is left. Ascending: by the lightest, then the heaviest;
// descending: by the heaviest, then the lightest, larger first.
struct WeightPropSorter {
    // Reads nothing but the fonts it is given: it may sort on any thread.
    static constexpr bool sortsOnAnyThread = true;
    struct Range {
        int min;
        int max;
        bool operator==(const Range&) const = default;
    };
    bool ascending = true;

    Range prop(const std::vector<ManagedFont>& fonts) const;
    int compare(const Range& a, const Range& b) const;
};

// The earliest activation date of a row when ascending, the latest otherwise;
// none when no font was ever activated. Never-activated rows go first when
// ascending and last when descending.
struct LastActivatedPropSorter {
    // Reads nothing but the fonts it is given: it may sort on any thread.
    static constexpr bool sortsOnAnyThread = true;
    bool ascending = true;

    std::optional<Date> prop(const std::vector<ManagedFont>& fonts) const;
    int compare(const std::optional<Date>& a, const std::optional<Date>& b) const;
};

// The displayed version of a row: one font per distinct stored version, the
// least displayed version when ascending and the greatest otherwise (plain
// string order), "" when none; compared as a StringSorter compares.
struct VersionPropSorter {
    // Reads nothing but the fonts it is given: it may sort on any thread.
    static constexpr bool sortsOnAnyThread = true;
    bool ascending = true;

    std::string prop(const std::vector<ManagedFont>& fonts) const;
    int compare(const std::string& a, const std::string& b) const { return StringSorter{ascending}.compare(a, b); }
};

// How much of a style range a row covers, as one score: distinct names first,
// then the spread of weights on the 1...1000 scale, then the heaviest weight,
// then the number of fonts (at most 99). Smaller first when ascending.
struct StyleRangePropSorter {
    // Reads nothing but the fonts it is given: it may sort on any thread.
    static constexpr bool sortsOnAnyThread = true;
    bool ascending = true;

    int prop(const std::vector<ManagedFont>& fonts) const;
    int compare(int a, int b) const;
};

// The file type of a row, from the rank the import stored in the last three
// digits of each font's style-ordering value: variable fonts, CFF outlines,
// TrueType with features, TrueType without, WOFF2, WOFF, PostScript Type 1.
// A row mixing classes sorts after the rows of its lowest class alone
// (ascending) or before those of its highest class alone (descending); 1000
// for a row without fonts.
struct FontTypePropSorter {
    // Reads nothing but the fonts it is given: it may sort on any thread.
    static constexpr bool sortsOnAnyThread = true;
    bool ascending = true;

    // The class code, 0 (variable) to 6 (PostScript Type 1), of a stored rank.
    static int classCode(int rank);
    int prop(const std::vector<ManagedFont>& fonts) const;
    int compare(int a, int b) const;
};

// The import date of a row's first font, earlier first when ascending. The
// store sorts lists by it; the table sorts the rows of a group with it.
struct ImportedPropSorter {
    // Reads nothing but the fonts it is given: it may sort on any thread.
    static constexpr bool sortsOnAnyThread = true;
    bool ascending = true;

    Date prop(const std::vector<ManagedFont>& fonts) const { return fonts.empty() ? Date{} : fonts.front().imported; }
    int compare(const Date& a, const Date& b) const
    {
        if (a == b)
            return 0;
        return (a < b) == ascending ? -1 : 1;
    }
};

// Whether every font of a row carries a tag (true for a row without fonts);
// rows that do go first when ascending and last otherwise. `carries` answers
// for one font, as the tag storage does.
struct TagPropSorter {
    std::function<bool(const ManagedFont&, const Tag&)> carries;
    Tag tag;
    bool ascending = true;

    bool prop(const std::vector<ManagedFont>& fonts) const;
    int compare(bool a, bool b) const;
};

// How active a row is, as a rank from 0 to 5 (smaller first when ascending):
// 0 partly active with a temporarily active font, 1 fully active with one,
// 2 partly active without one, 3 fully active without one, 4 active with a
// font of the system's own protected font folders, 5 no active font at all
// (also a row without fonts). `carries` answers for one font as the tag
// storage does; `isSystemFont` tells a protected system font.
struct ActivationPropSorter {
    std::function<bool(const ManagedFont&, const Tag&)> carries;
    std::function<bool(const ManagedFont&)> isSystemFont;
    bool ascending = true;
    // Called before a whole list is sorted (may be empty): lets `carries`
    // read the tag memberships of every font at once.
    std::function<void()> prepare;

    void willSortAll()
    {
        if (prepare)
            prepare();
    }

    int prop(const std::vector<ManagedFont>& fonts) const;
    int compare(int a, int b) const;
};

// Where a row's fonts lie: the location chosen among the distinct locations
// of its fonts (the best placed when ascending, the worst placed otherwise,
// a location without a place counting as the worst, the earlier location
// winning a tie) and how many distinct locations the row spans. Different
// locations sort by place (ascending: the better place first, unplaced ones
// last; descending the other way round); the same location puts the row
// spread over fewer locations first in both directions.
struct LocationPropSorter {
    struct Location {
        Tag tag;
        // The location's place in the source listing; none without one.
        std::optional<std::size_t> place;
        int mixedCount = 0;
        bool operator==(const Location&) const = default;
    };
    // The location tag of a font.
    std::function<Tag(const ManagedFont&)> source;
    // The place of a location tag in the source listing; none without one.
    std::function<std::optional<std::size_t>(const Tag&)> place;
    bool ascending = true;

    Location prop(const std::vector<ManagedFont>& fonts) const;
    int compare(const Location& a, const Location& b) const;
};

} // namespace glyphora
