#include "remote/RemoteOptionsMenu.h"

#include "foundation/Localization.h"

namespace glyphora::RemoteOptionsMenu {

namespace {

using Format = GoogleSourceState::ItemFormat;
constexpr std::string_view formatPrefix = "format:";
constexpr std::string_view includeForeignData = "includeForeign";

} // namespace

std::string title() { return tr("import.google.options.title", "Sync Options"); }

std::string formatTitle(Format format)
{
    switch (format) {
    case Format::static_:
        return tr("import.google.format.static", "Prefer Static Fonts");
    case Format::variable:
        return tr("import.google.format.variable", "Prefer Variable Fonts");
    case Format::full:
        break;
    }
    return tr("import.google.format.all", "Download All");
}

MenuItems items(const GoogleSourceState& state)
{
    MenuItems menu;
    for (Format format : {Format::static_, Format::variable, Format::full}) {
        auto row = MenuItemDescriptor::item(formatTitle(format),
                                            std::string(formatPrefix) + GoogleSourceState::rawValue(format));
        row.checked = state.preferredFormat == format;
        menu.push_back(std::move(row));
    }
    menu.push_back(MenuItemDescriptor::separator());
    auto foreign = MenuItemDescriptor::item(tr("import.google.additionalLanguage", "Additional Language Fonts"),
                                            std::string(includeForeignData));
    foreign.checked = state.includeForeign;
    menu.push_back(std::move(foreign));
    return menu;
}

std::optional<Choice> choice(const MenuItemDescriptor& row)
{
    if (row.data.starts_with(formatPrefix)) {
        auto format = GoogleSourceState::itemFormat(std::string_view(row.data).substr(formatPrefix.size()));
        if (!format)
            return std::nullopt;
        return Choice{format, std::nullopt};
    }
    if (row.data == includeForeignData)
        return Choice{std::nullopt, !row.checked.value_or(false)};
    return std::nullopt;
}

} // namespace glyphora::RemoteOptionsMenu
