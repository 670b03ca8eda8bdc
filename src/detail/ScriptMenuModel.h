#pragma once
// The script and language-system menu of the Features tab without its
// widgets: one item per script of the face, each with its language systems,
// "Default" first and the rest in the user's alphabetical order, and the
// selector button's title for a choice.
//
// Main thread only.

#include "detail/FeaturesDataSource.h"

#include <string>
#include <vector>

namespace glyphora {

class ScriptDetector;

struct ScriptMenuModel {
    struct LanguageItem {
        std::string title;
        // Shown after the title in the secondary style: the tag as stored
        // ("TRK "), empty for the default language system.
        std::string secondary;
        int tag = 0; // 0 for "DFLT", 1 otherwise
        FeaturesDataSource::ScriptQuery query;
    };
    struct ScriptItem {
        std::string title;
        std::string secondary; // the script tag; empty for "DFLT"
        int tag = 0;
        std::vector<LanguageItem> languages;
    };

    // The menu for the face's queries ("DFLT" / "DFLT" alone when it has
    // none); within a script the queries keep their order before sorting.
    static std::vector<ScriptItem> items(const std::vector<FeaturesDataSource::ScriptQuery>& queries,
                                         const ScriptDetector& detector);
    // The script's name, and " – " with the language system's name unless
    // it is the default one.
    static std::string buttonTitle(const FeaturesDataSource::ScriptQuery& query, const ScriptDetector& detector);
    // Item a before item b: smaller tag first, then the user's
    // alphabetical order of the titles.
    template <typename Item>
    static bool precedes(const Item& a, const Item& b);
};

} // namespace glyphora
