#pragma once
// The access keys of a menu bar's menus: in each menu every item has an
// underlined letter of its own, which chooses it while the menu is open (and
// with Alt opens a menu of the bar). Titles the program writes carry theirs
// ("&" in their English text, so that each language chooses its own); the
// rows named by data (tags, typographic features, languages, sample texts,
// the list's column titles) get, each time their menu opens, the first
// letter of theirs that no other item of the menu has, a word's first letter
// before the others. Where a letter is met twice in one menu the item above
// keeps it and the one below takes another; an item all of whose letters are
// taken has none. Main thread only.

class QMenu;
class QMenuBar;

namespace glyphora::accesskeys {

// Gives the menu's shown items letters of their own, as above.
void assign(QMenu& menu);

// Assigns the letters of the bar's menus, and of their submenus, whenever
// one of them opens, menus added to the bar later included. Lives as long
// as the bar.
void follow(QMenuBar& bar);

} // namespace glyphora::accesskeys
