#pragma once
// Menus as lines a test can compare: "---" for a separator, "[Title]" or
// "[Title|badge]" for a header, else the title, "-> action" when it sends
// one, "(disabled)", "(alt <mods>)" for an alternate, "on"/"mixed" for a
// check state, "key <mods>+<key>", "hidden" and ">" for a submenu.

#include "ui/menus/MenuEntry.h"

#include <string>
#include <vector>

namespace glyphora::testing {

inline std::string modifierText(MenuModifiers modifiers)
{
    std::string text;
    if (modifiers & MenuModifier::meta)
        text += "Meta+";
    if (modifiers & MenuModifier::ctrl)
        text += "Ctrl+";
    if (modifiers & MenuModifier::alt)
        text += "Alt+";
    if (modifiers & MenuModifier::shift)
        text += "Shift+";
    return text;
}

inline std::string menuLine(const MenuEntry& entry)
{
    if (entry.isSeparator())
        return "---";
    if (entry.kind == MenuEntry::Kind::header)
        return "[" + entry.title + (entry.badge.empty() ? "" : "|" + entry.badge) + "]";
    std::string line = entry.title;
    if (!entry.action.empty())
        line += " -> " + entry.action;
    if (entry.hasSubmenu)
        line += " >";
    if (!entry.shownEnabled())
        line += " (disabled)";
    if (entry.isAlternate()) {
        std::string mods = modifierText(entry.alternateModifiers);
        mods.pop_back();
        line += " (alt " + mods + ")";
    }
    if (entry.state == MenuState::on)
        line += " on";
    if (entry.state == MenuState::mixed)
        line += " mixed";
    if (!entry.key.empty())
        line += " key " + modifierText(entry.keyModifiers) + entry.key;
    if (entry.hidden)
        line += " hidden";
    return line;
}

inline std::vector<std::string> menuLines(const std::vector<MenuEntry>& entries)
{
    std::vector<std::string> lines;
    for (const auto& entry : entries)
        lines.push_back(menuLine(entry));
    return lines;
}

} // namespace glyphora::testing
