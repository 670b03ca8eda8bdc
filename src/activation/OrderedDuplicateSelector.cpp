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
    // A face without a PostScript name duplicates nothing: an empty name says
    // nothing about which font it is. A file whose faces are all unnamed is
    // still activated.
    std::vector<std::set<std::string>> names(bookmarks.size());
    std::vector<bool> hasFaces(bookmarks.size(), false);
    std::map<std::string, int> carriers;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        for (const ManagedFont& font : database.backLinks(ManagedBookmark::fonts, bookmarks[i].key)) {
            hasFaces[i] = true;
            if (!font.name.empty())
                names[i].insert(font.name);
        }
        for (const std::string& name : names[i])
            ++carriers[name];
    }

    std::vector<bool> preferred(bookmarks.size(), false);
    std::set<std::string> taken;
    // Files that share no name with another file of the list first.
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        bool alone = hasFaces[i];
        for (const std::string& name : names[i])
            alone = alone && carriers[name] == 1;
        if (alone) {
            preferred[i] = true;
            taken.insert(names[i].begin(), names[i].end());
        }
    }
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        if (!hasFaces[i] || preferred[i])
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
        if (!hasFaces[i])
            continue;
        (preferred[i] ? selection.preferred : selection.others).push_back(bookmarks[i]);
    }
    return selection;
}

} // namespace glyphora
