#include "families/FontGroup.h"

#include "foundation/Localization.h"

#include <stdexcept>

namespace glyphora {

FontGroup FontGroup::suggested(std::string name, std::vector<Font> fonts, std::vector<Font> otherFonts)
{
    FontGroup group;
    group.sortName = name;
    group.name = std::move(name);
    group.isCustom = true;
    group.action = otherFonts.empty() ? Action::merge : Action::split;
    group.fonts = std::move(fonts);
    group.otherFonts = std::move(otherFonts);
    return group;
}

std::vector<std::string> FontGroup::fontIDs() const
{
    std::vector<std::string> ids;
    ids.reserve(fonts.size());
    for (const auto& font : fonts)
        ids.push_back(font.id);
    return ids;
}

std::string FontGroup::title(Action action)
{
    return action == Action::merge ? tr("families.suggested.merge", "Merge", "Merge fonts into a family")
                                   : tr("families.suggested.split", "Split", "Split fonts into a separate family");
}

std::string FontGroup::appliedTitle(Action action)
{
    return action == Action::merge
               ? tr("families.suggested.merge.applied", "Merged", "Fonts were merged into a family (past participle)")
               : tr("families.suggested.split.applied", "Split",
                    "Fonts were split into a separate family (past participle)");
}

const FontGroup::Font& FamilyRows::fontOf(const FamilyRow& row) const
{
    if (row.kind != FamilyRow::Kind::member)
        throw std::logic_error("only member rows carry a font");
    const FontGroup& group = groupOf(row);
    return row.dimmed ? group.otherFonts.at(row.font) : group.fonts.at(row.font);
}

} // namespace glyphora
