#include "exchange/TagExtractor.h"

#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"

#include "exchange/BackupImporter.h"
#include "exchange/FolderTagExtractors.h"
#include "exchange/OtherManagerReaders.h"
#include "exchange/WellKnownFolders.h"
#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"
#include "library/TagStorage.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora::exchange {

namespace {

using Type = TagExtractor::ExtractorType;

bool existsAt(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

void sortForListing(std::vector<std::string>& names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
}

std::string lastComponent(const fs::path& path)
{
    const fs::path trimmed = path.has_filename() ? path : path.parent_path();
    return trimmed.filename().string();
}

std::string describe(const std::optional<std::vector<ExtractedTags>>& groups)
{
    if (!groups)
        return "Nil";
    std::string text;
    for (const auto& group : *groups)
        text += (text.empty() ? "" : ", ") + group.description();
    return "[" + text + "]";
}

// Each kind of source once, in the order of the import menu.
struct TypeNames {
    Type type;
    const char* caseName;
    // What its maker calls it; none where the title is ours and translated.
    const char* productName;
};

constexpr TypeNames typeNames[] = {
    {Type::FontExplorer, "fontexplorer", "FontExplorer X"},
    {Type::Suitcase, "suitcase", "Suitcase Fusion"},
    {Type::FontBook, "fontbook", nullptr},
    {Type::RightFont, "rightfont", "RightFont"},
    {Type::FontBase, "fontbase", "FontBase"},
    {Type::Directories, "directories", "Imported Folders"},
};

// Adds a key per font of the set: its record or file when the set knows
// them (copies of one font are several fonts), else its name.
void addFontKeys(const TagDescriptor& descriptor, std::set<std::string>& keys)
{
    if (!descriptor.files.empty() && descriptor.files.size() == descriptor.fonts.size()) {
        for (const auto& file : descriptor.files)
            keys.insert(file.id.empty() ? "path:" + file.path : "id:" + file.id);
        return;
    }
    for (const auto& name : descriptor.fonts)
        keys.insert("name:" + name);
}

// The outcomes of several documents as one: a font tagged by several counts
// once, and each unmatched name is listed once.
BackupImporter::Outcome merged(const std::vector<BackupImporter::Outcome>& outcomes)
{
    BackupImporter::Outcome all;
    std::set<std::int64_t> fonts;
    std::set<std::string> several, missing;
    for (const auto& outcome : outcomes) {
        all.tags += outcome.tags;
        fonts.insert(outcome.taggedFonts.begin(), outcome.taggedFonts.end());
        several.insert(outcome.several.begin(), outcome.several.end());
        missing.insert(outcome.missing.begin(), outcome.missing.end());
    }
    all.fonts = fonts.size();
    all.taggedFonts.assign(fonts.begin(), fonts.end());
    all.several.assign(several.begin(), several.end());
    all.missing.assign(missing.begin(), missing.end());
    return all;
}

// None for a value outside the enumeration.
const TypeNames* namesOf(Type type)
{
    for (const auto& names : typeNames)
        if (names.type == type)
            return &names;
    return nullptr;
}

} // namespace

const std::vector<Type>& TagExtractor::allTypes()
{
    static const std::vector<Type> types = [] {
        std::vector<Type> all;
        for (const auto& names : typeNames)
            all.push_back(names.type);
        return all;
    }();
    return types;
}

std::string TagExtractor::displayName(Type type)
{
    const TypeNames* names = namesOf(type);
    if (!names)
        return {};
    if (names->productName)
        return names->productName;
    return tr("import.fontbook", "System Fonts", "Menu title for importing the fonts the system offers");
}

std::string TagExtractor::caseName(Type type)
{
    const TypeNames* names = namesOf(type);
    return names ? names->caseName : std::string();
}

std::optional<TagExtractor::LocationInfo> TagExtractor::locationInfo(Type type, const std::optional<fs::path>& home)
{
    const std::string base = home ? home->string() : std::string();
    switch (type) {
    case Type::FontExplorer:
        return LocationInfo{base + "/Library/Application Support/Linotype/FontExplorer X/FontExplorer X.fexdb",
                            tr("extract.instructions.fex", "Select your .fexdb or .fexconfig file",
                               "Open panel message when importing FontExplorer X sets")};
    case Type::Suitcase:
        return LocationInfo{base + "/Library/Extensis/Suitcase Fusion/Suitcase Fusion.fontvault",
                            tr("extract.instructions.suitcase", "Select your Suitcase (or Connect Fonts) .fontvault",
                               "Open panel message when importing Suitcase sets")};
    case Type::RightFont:
        return LocationInfo{base + "/Library/Application Support/RightFont", "Select your RightFont config folder"};
    case Type::FontBase:
        return LocationInfo{base + "/FontBase", "Select your FontBase root folder"};
    case Type::FontBook:
    case Type::Directories:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string TagExtractor::helpAddress(Type type)
{
    return "https://glyphora.app/help/articles/migrate/" + caseName(type);
}

std::optional<std::pair<Type, fs::path>> TagExtractor::recognise(const fs::path& chosen)
{
    if (chosen.empty())
        return std::nullopt;
    const fs::path item = chosen.has_filename() ? chosen : chosen.parent_path();
    const std::string extension = item.has_extension() ? item.extension().string().substr(1) : std::string();
    const std::string name = lastComponent(item);
    for (const Type type : allTypes()) {
        fs::path inner;
        switch (type) {
        case Type::FontExplorer:
            if (extension == "fex" || extension == "fexconfig")
                inner = item / "FontDatabase.db";
            break;
        case Type::Suitcase:
            if (extension == "fontvault")
                inner = item / "SuitcaseFusion.db";
            break;
        case Type::RightFont:
            if (name == "RightFont")
                inner = item / "core.db";
            break;
        case Type::FontBase:
            if (name == "FontBase")
                inner = item / ".fontbase" / "FontBase-Collections.json";
            break;
        case Type::FontBook:
        case Type::Directories:
            break;
        }
        if (!inner.empty() && existsAt(inner))
            return std::pair{type, inner};
    }
    return std::nullopt;
}

std::optional<fs::path> TagExtractor::libraryFileIn(Type type, const fs::path& folder)
{
    std::vector<fs::path> places;
    switch (type) {
    case Type::RightFont:
        places = {"core.db"};
        break;
    case Type::FontBase:
        places = {fs::path(".fontbase") / "FontBase-Collections.json", "FontBase-Collections.json"};
        break;
    case Type::FontExplorer:
    case Type::Suitcase:
    case Type::FontBook:
    case Type::Directories:
        break;
    }
    for (const fs::path& place : places) {
        std::error_code error;
        if (fs::is_regular_file(folder / place, error))
            return folder / place;
    }
    return std::nullopt;
}

std::unique_ptr<AppTagExtracting> TagExtractor::makeReader(Type type, const fs::path& input)
{
    switch (type) {
    case Type::FontExplorer:
        return std::make_unique<FontExplorerExtractor>(input);
    case Type::Suitcase:
        return std::make_unique<SuitcaseExtractor>(input);
    case Type::FontBook:
        return std::make_unique<FontBookExtractor>();
    case Type::RightFont:
        return std::make_unique<RightFontExtractor>(input);
    case Type::FontBase:
        return std::make_unique<FontBaseExtractor>(input);
    case Type::Directories:
        return std::make_unique<ImportedDirectoryExtractor>();
    }
    return nullptr;
}

TagExtractor::TagExtractor(Environment environment) : environment_(std::move(environment))
{
    if (!environment_.makeReader)
        environment_.makeReader = [](Type type, const fs::path& input) { return makeReader(type, input); };
    if (!environment_.home)
        environment_.home = realHomeDirectory();
    if (!environment_.applyTags) {
        auto alerter = environment_.alerter;
        environment_.applyTags = [alerter](const TagBackup& backup) {
            BackupImporter importer(alerter, nullptr, nullptr);
            return importer.apply(backup, {BackupImporter::RestoreOption::restoreTags});
        };
    }
    if (!environment_.checkTags)
        environment_.checkTags = [](const std::vector<TagBackup>& backups) {
            std::vector<TagDescriptor> descriptors;
            for (const auto& backup : backups)
                descriptors.insert(descriptors.end(), backup.tags.begin(), backup.tags.end());
            TagStorage(std::make_shared<TagRepo>(), std::make_shared<DirRepo>())
                .checkTagDescriptorsFit(descriptors, false);
        };
}

void TagExtractor::extract(Type type)
{
    Logger::info({"Extracting tags", caseName(type)});
    const auto location = locationInfo(type, environment_.home);
    if (!location) {
        read(type, {});
        return;
    }
    Logger::debug({"Getting access to", caseName(type), location->url.string()});
    // The flow keeps its extractor alive until the last answer.
    auto self = shared_from_this();
    environment_.chooser->chooseLibrary(*location, helpAddress(type), [self, type](std::optional<fs::path> chosen) {
        if (!chosen) {
            Logger::debug("No url selected");
            return;
        }
        Logger::info({"Accessing", chosen->string()});
        self->read(type, *chosen);
    });
}

void TagExtractor::read(Type requested, const fs::path& chosen)
{
    const auto recognised = recognise(chosen);
    const Type kind = recognised ? recognised->first : requested;
    fs::path input = recognised ? recognised->second : chosen;
    // The panel asks for a folder where the library is one (FontBase's root
    // folder, RightFont's): the file is looked for inside, whatever the
    // folder is called. The other kinds read what was chosen.
    std::error_code error;
    const bool asksForFolder = requested == Type::FontBase || requested == Type::RightFont;
    if (!recognised && asksForFolder && fs::is_directory(chosen, error)) {
        const auto inner = libraryFileIn(requested, chosen);
        if (!inner) {
            Logger::warning({"No library file in", caseName(requested), chosen.string()});
            showNoLibraryIn(requested, chosen);
            return;
        }
        input = *inner;
    }
    std::shared_ptr<AppTagExtracting> reader = environment_.makeReader(kind, input);
    if (!reader) {
        showFailure(requested);
        return;
    }
    // Another program's files are outside input: read off the main thread,
    // confirmed on it. Announced, so that a pump by hand waits for the answer.
    auto self = shared_from_this();
    auto announcement = std::make_shared<MainQueueAnnouncement>(announceMainQueueWork());
    DispatchQueue::global().async([self, reader, requested, announcement] {
        auto groups = std::make_shared<std::optional<std::vector<ExtractedTags>>>(self->run(*reader, requested));
        DispatchQueue::main().async([self, groups, requested] { self->confirm(*groups, requested); });
        announcement->reset();
    });
}

void TagExtractor::confirm(const std::optional<std::vector<ExtractedTags>>& groups, Type requested)
{
    if (!groups || groups->empty()) {
        showFailure(requested);
        return;
    }
    auto self = shared_from_this();
    environment_.confirming->confirmExtraction(*groups, [self, requested](std::vector<TagBackup> backups) {
        self->importBackups(backups, requested);
    });
}

std::optional<std::vector<ExtractedTags>> TagExtractor::run(AppTagExtracting& reader, Type type)
{
    std::optional<std::vector<ExtractedTags>> kept;
    try {
        auto groups = reader.extract();
        kept.emplace();
        for (auto& group : groups)
            if (!group.descriptors.empty())
                kept->push_back(std::move(group));
    } catch (const std::exception& error) {
        // Logged as a warning here, before the failure alert that follows.
        Logger::warning({"Could not extract sets", caseName(type), error.what()});
    }
    Logger::info({"Extracted tags", describe(kept)});
    if (kept && kept->size() > maxGroupsShown)
        Logger::error({"Too many extraction items", std::to_string(kept->size())});
    return kept;
}

std::vector<std::string> TagExtractor::listedIds(const TagBackup& backup)
{
    std::vector<std::string> ids;
    for (const auto& descriptor : backup.tags)
        ids.push_back("#" + descriptor.tag.id());
    sortForListing(ids);
    return ids;
}

std::vector<std::string> TagExtractor::groupIds(const ExtractedTags& group)
{
    std::vector<std::string> ids;
    for (const auto& descriptor : group.descriptors)
        ids.push_back(descriptor.tag.id());
    sortForListing(ids);
    return ids;
}

void TagExtractor::importBackups(const std::vector<TagBackup>& backups, Type type)
{
    std::string counts;
    for (const auto& backup : backups)
        counts += (counts.empty() ? "" : ", ") + std::to_string(backup.tags.size());
    Logger::info({"Importing extracted tags", "[" + counts + "]"});
    // All the groups picked are counted before the first is written: a
    // refusal leaves the library as it was, never with some of the groups.
    try {
        environment_.checkTags(backups);
    } catch (const Error<TagRepo::ImportError>& error) {
        Logger::error({"Refused importing extracted tags", error.message()});
        showTooManyTags();
        return;
    } catch (const std::exception& error) {
        Logger::warning({"Could not import extracted tags", error.what()});
        showFailure(type);
        return;
    }
    std::vector<BackupImporter::Outcome> outcomes;
    for (const auto& backup : backups) {
        try {
            outcomes.push_back(environment_.applyTags(backup));
        } catch (const Error<TagRepo::ImportError>& error) {
            // Tags made meanwhile by another writer.
            Logger::error({"Refused importing extracted tags", error.message()});
            showTooManyTags();
        } catch (const std::exception& error) {
            Logger::warning({"Could not import extracted tags", error.what()});
            showFailure(type);
        }
    }
    if (!outcomes.empty())
        showSummary(outcomes);
}

std::string TagExtractor::summaryText(const std::vector<BackupImporter::Outcome>& outcomes)
{
    const BackupImporter::Outcome all = merged(outcomes);
    const std::string fontText =
        all.fonts == 1 ? tr("extract.done.font", "1 font", "Count in the summary of imported sets")
                       : formatLocalized(tr("extract.done.fonts", "%@ fonts", "Count in the summary of imported sets"),
                                         {std::to_string(all.fonts)});
    const std::string tagText =
        all.tags == 1 ? tr("extract.done.tag", "1 tag", "Count in the summary of imported sets")
                      : formatLocalized(tr("extract.done.tags", "%@ tags", "Count in the summary of imported sets"),
                                        {std::to_string(all.tags)});
    std::string text = formatLocalized(tr("extract.done.message", "Tagged %@ in %@.",
                                          "Summary of imported sets: the fonts tagged and the tags they got"),
                                       {fontText, tagText});
    // The restore's sentences on names matched several times or not at all.
    BackupImporter::Outcome unmatched;
    unmatched.several = all.several;
    unmatched.missing = all.missing;
    if (const std::string rest = BackupImporter::summaryText(unmatched, {}); !rest.empty())
        text += " " + rest;
    return text;
}

void TagExtractor::showSummary(const std::vector<BackupImporter::Outcome>& outcomes)
{
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = tr("extract.done.title", "Sets imported", "Title of the summary of imported sets");
    alert.informativeText = summaryText(outcomes);
    if (auto lines = BackupImporter::summaryList(merged(outcomes)); !lines.empty())
        alert.listAccessory = std::move(lines);
    environment_.alerter->show(alert, std::nullopt, [](AlertResponse) {});
}

std::size_t TagExtractor::fontCount(const TagDescriptor& descriptor)
{
    std::set<std::string> distinct;
    addFontKeys(descriptor, distinct);
    return distinct.size();
}

std::size_t TagExtractor::fontCount(const ExtractedTags& group)
{
    std::set<std::string> distinct;
    for (const auto& descriptor : group.descriptors)
        addFontKeys(descriptor, distinct);
    return distinct.size();
}

void TagExtractor::showTooManyTags()
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = tr("extract.fail.title", "Could not extract sets", "Title of the alert when importing sets failed");
    alert.informativeText = BackupImporter::tooManyTagsText();
    environment_.alerter->show(alert, std::nullopt, [](AlertResponse) {});
}

void TagExtractor::showNoLibraryIn(Type type, const fs::path& folder)
{
    std::string expected;
    switch (type) {
    case Type::FontBase:
        expected = tr("extract.missing.fontbase",
                      "Choose FontBase's root folder: the folder that holds the hidden folder \".fontbase\" with the "
                      "file \"FontBase-Collections.json\".",
                      "What to choose when importing FontBase collections");
        break;
    default:
        expected = tr("extract.missing.rightfont",
                      "Choose RightFont's folder: the folder that holds the file \"core.db\".",
                      "What to choose when importing RightFont collections");
        break;
    }
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = tr("extract.fail.title", "Could not extract sets", "Title of the alert when importing sets failed");
    alert.informativeText =
        formatLocalized(tr("extract.missing.message", "This folder holds no %@ library.",
                           "Message of the alert when the chosen folder holds no library of the other app; the "
                           "parameter is the other app's name"),
                        {displayName(type)}) +
        " " + expected;
    alert.listAccessory = std::vector<std::string>{folder.string()};
    environment_.alerter->show(alert, std::nullopt, [](AlertResponse) {});
}

void TagExtractor::showFailure(Type type)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = tr("extract.fail.title", "Could not extract sets", "Title of the alert when importing sets failed");
    alert.informativeText =
        formatLocalized(tr("extract.fail.message",
                           "Glyphora couldn't import the sets from your %@ data. Make sure the correct config is "
                           "selected and try again.",
                           "Message of the alert when importing sets failed; the parameter is the other app's name"),
                        {displayName(type)});
    environment_.alerter->show(alert, std::nullopt, [](AlertResponse) {});
}

} // namespace glyphora::exchange
