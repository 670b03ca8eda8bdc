#pragma once
// The groups of a font list that does not group by family: its fonts split by
// the folder they were found in and by their file format, so that copies of
// a family in other places or formats show as groups of their own whose
// header names the family, the location and the format. Also the format rank
// that a font's stored neutral value carries, its class and its label.

#include "parsing/BasicFontFormat.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyphora {

class Database;

namespace StyleGroups {

// The display separator between the folders of a location: " › ".
inline constexpr std::string_view displaySeparator = " \u203A ";

// The file format rank in the last three digits of the stored neutral value
// (without the primary marker): smaller is a preferred format.
int formatRank(const ManagedFont& font);
// The rank without its feature count: 17 → 0, 20 → 18, 999 → 979.
int formatClass(int rank);
// "PostScript Type 1", "WOFF (CFF)", "WOFF2 (TT)", "OpenType (CFF)",
// "OpenType (TT)" or "TrueType"; not localised.
std::string formatName(int rank);
// The coarse format a rank stands for: a Type 1 face, a WOFF or WOFF2
// container, a variable face, OpenType by outline (a face with layout
// features or CFF outlines) or plain TrueType.
BasicFontFormat basicFormat(int rank);

// The longest common beginning of the texts cut back to the end of the last
// "/" it holds, or the whole text when one of them is that beginning (a
// single path, or equal ones); "" for no texts.
std::string commonFolderPrefix(const std::vector<std::string>& paths);
// Where the files of a group lie, for its header: the location's name and
// the folders below it ("Fonts › Sans"), or the folders of the common prefix
// when it lies in no location.
std::string locationDescription(const std::vector<std::string>& paths, const std::optional<std::string>& sourcePath,
                                const std::optional<std::string>& tagName);

// The style keys of a list's fonts: fonts with equal keys form one group.
// Lists of fewer than three fonts, and the grouping without groups, give
// every font the empty key. Otherwise a font's key is its format class,
// prefixed by the nearest folder above its file that also holds a font
// telling itself apart from it (by name, or by sub-family name for names
// made up by the system, "font00000..."); a collection file keys its fonts
// by its path; a font without a file by its class alone.
//
// Built once per list: an index of every folder above the fonts' files says
// which names lie below it, so a key costs one look per folder level rather
// than a pass over the list.
class StyleKeys {
public:
    StyleKeys(const std::vector<ManagedFont>& fonts, Database& database, bool grouped);

    std::string key(const ManagedFont& font) const;

private:
    // Up to two distinct values seen: enough to tell whether any differs from a given one.
    template <typename T>
    struct TwoValues {
        std::vector<T> seen;
        void add(const T& value)
        {
            if (seen.size() < 2 && (seen.empty() || seen.front() != value))
                seen.push_back(value);
        }
        bool anyOtherThan(const T& value) const
        {
            return seen.size() == 2 || (seen.size() == 1 && seen.front() != value);
        }
    };
    struct Below {
        TwoValues<std::string> plainNames;                         // of fonts with names of their own
        TwoValues<std::optional<std::string>> madeUpSubFamilies;   // of fonts with made-up names
        TwoValues<std::optional<std::string>> subFamilies;         // of every font
    };

    bool grouped_;
    std::unordered_map<std::string, Below> folders_;
    std::unordered_map<ObjectKey, ManagedBookmark> bookmarks_;
};

} // namespace StyleGroups
} // namespace glyphora
