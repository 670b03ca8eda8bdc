#include "activation/DuplicateSelecting.h"

#include "storage/Database.h"
#include "storage/ManagedFont.h"

#include <map>
#include <set>
#include <string>

namespace glyphora {

DuplicateSelecting::Selection OrderedDuplicateSelector::preferredFonts(const std::vector<ManagedBookmark>& bookmarks,
                                                                       Database& database)
{
    std::vector<std::set<std::string>> names(bookmarks.size());
    std::map<std::string, int> carriers;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        for (const ManagedFont& font : database.backLinks(ManagedBookmark::fonts, bookmarks[i].key))
            names[i].insert(font.name);
        for (const std::string& name : names[i])
            ++carriers[name];
    }

    std::vector<bool> preferred(bookmarks.size(), false);
    std::set<std::string> taken;
    // Files that share no name with another file of the list first.
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        bool alone = !names[i].empty();
        for (const std::string& name : names[i])
            alone = alone && carriers[name] == 1;
        if (alone) {
            preferred[i] = true;
            taken.insert(names[i].begin(), names[i].end());
        }
    }
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        if (names[i].empty() || preferred[i])
            continue;
        bool free = true;
        for (const std::string& name : names[i])
            free = free && !taken.contains(name);
        if (free) {
            preferred[i] = true;
            taken.insert(names[i].begin(), names[i].end());
        }
    }

    Selection selection;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        if (names[i].empty())
            continue;
        (preferred[i] ? selection.preferred : selection.others).push_back(bookmarks[i]);
    }
    return selection;
}

} // namespace glyphora
