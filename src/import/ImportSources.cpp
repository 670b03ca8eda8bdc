#include "import/ImportSources.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/Preferences.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace glyphora::importsources {

namespace {

std::string hiddenFontBookEntry()
{
    return "#" + Tag::fontBook().id();
}

ImportSourceItem separator()
{
    ImportSourceItem item;
    item.isSeparator = true;
    return item;
}

ImportSourceItem source(ImportSourceItem::Action action, std::string title, std::string toolTip,
                        std::optional<SourceState> state, bool hidden)
{
    ImportSourceItem item;
    item.action = action;
    item.title = std::move(title);
    item.toolTip = std::move(toolTip);
    item.state = state;
    item.hidden = hidden;
    return item;
}

SourceState mark(bool on)
{
    return on ? SourceState::on : SourceState::off;
}

} // namespace

Tag adobeTag()
{
    return Tag::fromDirectoryPath("Adobe");
}

Tag googleTag()
{
    return Tag::fromDirectoryPath("Google");
}

Tag supplementalTag()
{
    return Tag::fromDirectoryPath("/System/Library/Fonts/Supplemental");
}

bool isFontBookShown()
{
    const auto hidden = Preferences::shared().stringArray(Preferences::hiddenTags());
    return std::find(hidden.begin(), hidden.end(), hiddenFontBookEntry()) == hidden.end();
}

void showFontBook()
{
    auto hidden = Preferences::shared().stringArray(Preferences::hiddenTags());
    std::erase(hidden, hiddenFontBookEntry());
    Preferences::shared().set(hidden, Preferences::hiddenTags());
}

SourceState fontBookState(bool importSystemFonts, bool shown)
{
    if (!importSystemFonts)
        return SourceState::off;
    return shown ? SourceState::on : SourceState::mixed;
}

ImportSourcesState currentState(ImportHandler* handler)
{
    ImportSourcesState state;
    state.adobeImported = handler && handler->isImported(adobeTag());
    state.supplementalImported = handler && handler->isImported(supplementalTag());
    state.googleImported = handler && handler->isImported(googleTag());
    state.importSystemFonts = Preferences::shared().boolValue(Preferences::importSystemFonts());
    state.fontBookShown = isFontBookShown();
    return state;
}

std::vector<ImportSourceItem> items(const ImportSourcesState& state, bool withTags)
{
    using Action = ImportSourceItem::Action;
    std::vector<ImportSourceItem> list;
    ImportSourceItem folder =
        source(Action::importDirectory, tr("import.folder", "Fonts from &Folder...", "Menu title for importing fonts from a folder"),
               tr("import.folder.info",
                  "Import a new font location. New fonts will be imported automatically from this location.",
                  "Info tooltip about folder import"),
               std::nullopt, false);
    folder.marked = true;
    if (withTags)
        folder.shortcut = "Ctrl+O";
    list.push_back(std::move(folder));
    if (withTags) {
        ImportSourceItem files =
            source(Action::importFiles, tr("import.files", "Font F&iles...", "Menu title for importing single font files"),
                   tr("import.files.info", "Import single font files into the library.",
                      "Info tooltip about importing font files"),
                   std::nullopt, false);
        files.marked = true;
        list.push_back(std::move(files));
    }
    list.push_back(separator());
    // No Adobe Fonts client on Linux.
    list.push_back(source(Action::toggleAdobe, "Adobe Fonts",
                          tr("import.adobe.info", "Import fonts synced by Adobe Fonts client.",
                             "Info tooltip about Adobe Fonts source. 'Adobe Fonts' is a proper noun and should not be "
                             "translated"),
                          mark(state.adobeImported), true));
    list.push_back(source(Action::toggleGoogle, "Google Fonts",
                          formatLocalized(tr("import.google.info",
                                             "Download and automatically update the Google Fonts Library. Requires "
                                             "%@GB of free disk space.",
                                             "Info tooltip about Google Fonts source, gets numeric param to indicate "
                                             "number of GB required. 'Google Fonts' is a proper noun and should not "
                                             "be translated"),
                                          {"2"}),
                          mark(state.googleImported), false));
    list.push_back(source(Action::toggleFontBook, tr("import.fontbook", "System Fonts", "Menu title for importing the fonts the system offers"),
                          tr("import.fontbook.info",
                             "Import the fonts installed on this computer. Includes system fonts and user "
                             "installed/activated fonts.",
                             "Info tooltip about the system fonts source"),
                          fontBookState(state.importSystemFonts, state.fontBookShown), false));
    // Linux has no supplemental system fonts folder.
    list.push_back(source(Action::toggleSupplemental,
                          tr("import.supplemental", "Supplemental System Fonts",
                             "Menu title for importing supplemental system fonts"),
                          tr("import.supplemental.info", "Import optional system fonts.",
                             "Info tooltip about supplemental system fonts"),
                          mark(state.supplementalImported), true));
    if (!withTags)
        return list;

    list.push_back(separator());
    ImportSourceItem tags;
    tags.title = tr("import.tags", "Tags", "Import or restore tags from a backup file or other font manager.");
    // Every other manager whose library files can be read is offered: a
    // user may bring a library over from another computer, and one of them
    // runs on Linux too.
    const std::vector<std::pair<std::string, std::string>> extractors = {
        {"FontExplorer X", "FontExplorer"},
        {"Suitcase Fusion", "Suitcase"},
        {tr("import.fontbook", "System Fonts", "Menu title for importing the fonts the system offers"), "FontBook"},
        {"RightFont", "RightFont"},
        {"FontBase", "FontBase"},
        {tr("import.tags.directories", "Imported Folders", "Menu title for extracting tags from imported folders"),
         "Directories"},
    };
    for (const auto& [title, kind] : extractors) {
        ImportSourceItem item = source(Action::extract, title, "", std::nullopt, false);
        item.extractor = kind;
        // Linux desktops keep no named font collections to read.
        item.hidden = kind == "FontBook";
        tags.submenu.push_back(std::move(item));
    }
    tags.submenu.push_back(separator());
    ImportSourceItem backup = source(
        Action::importTags, tr("import.tags.backup", "Import &Backup...", "Menu title for importing a tag backup"), "",
        std::nullopt, false);
    backup.marked = true;
    tags.submenu.push_back(std::move(backup));
    list.push_back(std::move(tags));
    return list;
}

std::optional<fs::path> qualifyingFolder(std::vector<fs::path> chosen, const fs::path& expected)
{
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const fs::path& a, const fs::path& b) { return a.string().size() > b.string().size(); });
    for (const auto& folder : chosen)
        if (relationship(folder, expected, /*directoryItselfMatches*/ true))
            return folder;
    return std::nullopt;
}

} // namespace glyphora::importsources
