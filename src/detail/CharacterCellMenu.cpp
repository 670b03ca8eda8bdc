#include "detail/CharacterCellMenu.h"

#include "foundation/Localization.h"
#include "parsing/DataReader.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace glyphora {

namespace {

constexpr const char* emDash = "\xE2\x80\x94";

CharacterMenuRow valueRow(CharacterMenuRow::Kind kind, std::string title, const std::optional<std::string>& value)
{
    CharacterMenuRow row{kind, std::move(title), value.value_or(emDash), value, value.has_value()};
    return row;
}

} // namespace

CharacterItem CharacterCellMenu::itemAt(const std::vector<CharacterItem>& items, std::int64_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return CharacterItem::unmapped(0);
    return items[static_cast<std::size_t>(index)];
}

std::string CharacterCellMenu::label(const CharacterItem& item, const std::vector<std::string>& glyphNames)
{
    if (!item.isMapped() && item.glyph < glyphNames.size())
        return glyphNames[item.glyph];
    return CharacterItem::name(item.scalar, item.glyph);
}

std::string CharacterCellMenu::generalCategoryName(std::uint32_t scalar)
{
    const char* name = u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, u_charType(static_cast<UChar32>(scalar)),
                                              U_LONG_PROPERTY_NAME);
    return name ? name : "Unassigned";
}

bool CharacterCellMenu::isFileSafe(const std::string& name)
{
    return !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
            || c == '-';
    });
}

std::string CharacterCellMenu::fileSafeName(const CharacterItem& item, const std::vector<std::string>& glyphNames)
{
    const std::string name = label(item, glyphNames);
    if (isFileSafe(name))
        return name;
    return item.isMapped() ? CharacterItem::codePointText(item.scalar) : "glyph" + std::to_string(item.glyph);
}

std::vector<CharacterMenuRow> CharacterCellMenu::rows(const CharacterItem& item,
                                                      const std::vector<std::string>& glyphNames)
{
    using Kind = CharacterMenuRow::Kind;
    const bool mapped = item.isMapped();
    std::vector<CharacterMenuRow> rows;
    rows.push_back({Kind::header, label(item, glyphNames), {}, std::nullopt, false});
    rows.push_back({Kind::separator, {}, {}, std::nullopt, false});
    rows.push_back({Kind::copyCharacter, tr("characters.copy", "Copy Character", "Context menu copy character option"),
                    item.stringValue, std::nullopt, true});
    rows.push_back(valueRow(Kind::htmlCode,
                            tr("characters.copy.html", "Copy HTML Code",
                               "Context menu copy character html representation option"),
                            mapped ? std::optional(CharacterItem::htmlEntity(item.scalar)) : std::nullopt));
    rows.push_back(valueRow(Kind::codePoint,
                            tr("characters.copy.utf", "Copy UTF Code",
                               "Context menu copy character utf representation option"),
                            mapped ? std::optional(CharacterItem::codePointText(item.scalar)) : std::nullopt));
    rows.push_back({Kind::separator, {}, {}, std::nullopt, false});
    const std::string glyphName =
        item.glyph < glyphNames.size() ? glyphNames[item.glyph] : std::to_string(item.glyph);
    rows.push_back({Kind::glyphName, tr("characters.glyph", "Glyph Name", "Context menu single glyph"), glyphName,
                    glyphName, true});
    const std::string copyGlyph = tr("characters.copy.shape", "Copy Glyph", "Context menu copy vector shape option");
    rows.push_back({Kind::copyOutline, copyGlyph, {}, std::nullopt, true});
    rows.push_back({Kind::copyOutlineSvg, copyGlyph, "SVG", std::nullopt, true});
    rows.push_back({Kind::separator, {}, {}, std::nullopt, false});
    std::optional<std::string> block;
    if (mapped)
        block = DataReader::sharedBlocks()(item.scalar);
    rows.push_back(valueRow(Kind::block, tr("characters.block", "Unicode Block", "Context menu character unicode block"),
                            block));
    rows.push_back(valueRow(Kind::category,
                            tr("characters.category", "Unicode Category",
                               "Context menu character unicode general category"),
                            mapped ? std::optional(generalCategoryName(item.scalar)) : std::nullopt));
    return rows;
}

} // namespace glyphora
