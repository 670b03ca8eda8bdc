#include "exchange/BackupImporter.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"
#include "library/TagStorage.h"
#include "storage/repos/ActivationRepo.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FamilyRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace glyphora::exchange {

namespace {

void sortForDisplay(std::vector<std::string>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
}

const TagDescriptor* activeDescriptor(const TagBackup& backup)
{
    const Tag active = Tag::active();
    for (const auto& descriptor : backup.tags)
        if (descriptor.tag == active)
            return &descriptor;
    return nullptr;
}

bool isSystemActivation(const ManagedFont& font)
{
    return font.activated && ActivationRepo::ActivationMeta::determination(*font.activated) ==
                                 ActivationRepo::ActivationMeta::Determination::system;
}

struct ActivationState {
    // The names of the fonts carrying the active tag now.
    std::set<std::string> active;
    // The names among those asked for that the library holds.
    std::set<std::string> present;
    // The names whose every active font is a system font found on: always
    // on, never the user's activation.
    std::set<std::string> system;
};

// The library's activations now (of the default library when no store is
// given); empty when the store cannot be read.
ActivationState libraryActivationState(const std::vector<std::string>& names, std::shared_ptr<Database> db = nullptr)
{
    ActivationState state;
    try {
        auto tags = db ? std::make_shared<TagRepo>(db) : std::make_shared<TagRepo>();
        db = tags->db();
        std::set<std::string> userActive;
        if (auto tag = tags->tag(Tag::active().id()))
            for (const auto& font : db->backLinks(ManagedTag::fonts, tag->key)) {
                state.active.insert(font.name);
                (isSystemActivation(font) ? state.system : userActive).insert(font.name);
            }
        for (const auto& name : userActive)
            state.system.erase(name);
        FontRepo fonts(db);
        for (const auto& font : fonts.fontsNamed(names)->objects())
            state.present.insert(font.name);
    } catch (const std::exception& error) {
        Logger::warning({"Could not read the activated fonts", error.what()});
    }
    return state;
}

// The backup's activated fonts without the system's fonts that are on in the
// library now: a backup written before they were left out lists them.
TagDescriptor userActivations(const TagDescriptor& active, const ActivationState& state)
{
    TagDescriptor kept{active.tag, {}, {}};
    const bool withFiles = active.files.size() == active.fonts.size();
    for (std::size_t i = 0; i < active.fonts.size(); ++i) {
        if (state.system.contains(active.fonts[i]))
            continue;
        kept.fonts.push_back(active.fonts[i]);
        if (withFiles)
            kept.files.push_back(active.files[i]);
    }
    return kept;
}

// A localised text with its one number or name filled in.
std::string filled(const std::string& text, std::size_t count)
{
    return formatLocalized(text, {std::to_string(count)});
}
std::string filled(const std::string& text, const std::string& name)
{
    return formatLocalized(text, {name});
}

} // namespace

const std::vector<BackupImporter::RestoreOption>& BackupImporter::allOptions()
{
    static const std::vector<RestoreOption> options{RestoreOption::restoreTags, RestoreOption::removeExistingTags,
                                                    RestoreOption::restoreFamilies, RestoreOption::restoreNotes,
                                                    RestoreOption::restoreActivations};
    return options;
}

bool BackupImporter::isInitiallyChecked(RestoreOption option)
{
    return option == RestoreOption::restoreTags || option == RestoreOption::restoreFamilies
        || option == RestoreOption::restoreNotes;
}

BackupImporter::BackupImporter(std::shared_ptr<Alerting> alerter, std::shared_ptr<Confirming> confirming,
                               std::shared_ptr<Activating> activating, TagStorageFactory makeTagStorage)
    : alerter_(std::move(alerter)), confirming_(std::move(confirming)), activating_(std::move(activating)),
      makeTagStorage_(std::move(makeTagStorage))
{
    if (!makeTagStorage_)
        makeTagStorage_ = [] { return std::make_shared<TagStorage>(std::make_shared<TagRepo>(), std::make_shared<DirRepo>()); };
}

TagBackup BackupImporter::readBackupFile(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        throw std::system_error(error, file.string());
    if (size > TagBackup::maxDocumentBytes)
        raise(TagBackup::ReadError::tooLarge, std::to_string(size) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::system_error(std::make_error_code(std::errc::io_error), "Could not open " + file.string());
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    // Read at most just past the cap, in case the file grew after its size was taken.
    char buffer[65536];
    while (in && bytes.size() <= TagBackup::maxDocumentBytes) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return TagBackup::decoded(bytes);
}

void BackupImporter::importBackup(const std::filesystem::path& file)
{
    // The file is outside input of up to 64 MiB: read off the main thread.
    // Announced, so that a pump by hand waits for the answer.
    auto announcement = std::make_shared<MainQueueAnnouncement>(announceMainQueueWork());
    std::weak_ptr<bool> alive = alive_;
    DispatchQueue::global().async([this, alive, file, announcement] {
        auto read = std::make_shared<std::variant<TagBackup, std::exception_ptr>>();
        try {
            *read = readBackupFile(file);
        } catch (...) {
            *read = std::current_exception();
        }
        DispatchQueue::main().async([this, alive, file, read] {
            // Gone when its owner let the importer go meanwhile.
            if (alive.lock())
                confirmAndRestore(file, *read);
        });
        announcement->reset();
    });
}

void BackupImporter::confirmAndRestore(const std::filesystem::path& file,
                                       const std::variant<TagBackup, std::exception_ptr>& read)
{
    TagBackup backup;
    try {
        if (const auto* failure = std::get_if<std::exception_ptr>(&read))
            std::rethrow_exception(*failure);
        backup = std::get<TagBackup>(read);
    } catch (const Error<TagBackup::ReadError>& error) {
        Logger::error({"Could not read backup", file.string(), error.message()});
        switch (error.code) {
        case TagBackup::ReadError::tooManyTags:
            // The same refusal as the restore's, made before the tags are read.
            showFailure(tr("backup.restore.fail.refused.title", "Could not restore backup"), tooManyTagsText());
            break;
        case TagBackup::ReadError::tooLarge:
            showFailure(tr("backup.restore.fail.large", "The file is too large to be a backup."));
            break;
        case TagBackup::ReadError::tooMany:
            showFailure(formatLocalized(
                tr("backup.restore.fail.many",
                   "The file holds more entries than any library has (%@). It was not restored: your library is "
                   "as it was.",
                   "A backup refused before reading it through; the parameter says which list is too long"),
                {error.message()}));
            break;
        case TagBackup::ReadError::tooDeep:
        case TagBackup::ReadError::invalid:
            showFailure(tr("backup.restore.fail.message",
                           "The backup could not be restored. The file may be damaged or not a backup."));
            break;
        }
        return;
    } catch (const std::exception& error) {
        Logger::error({"Could not read backup", file.string(), error.what()});
        showFailure(tr("backup.restore.fail.unreadable", "The file could not be read.") + " " + error.what());
        return;
    }
    confirming_->confirmRestore(backup, [this, file, backup](RestoreOptions options) {
        if (options.empty()) {
            Logger::info({"Aborted import tags"});
            return;
        }
        const auto restore = [this, file, backup, options] {
            Logger::info({"Restore backup", file.string(), options.size()});
            try {
                const Outcome outcome = apply(backup, options);
                showSummary(outcome, options);
            } catch (const Error<TagRepo::ImportError>& error) {
                Logger::error({"Refused restoring backup", file.string(), error.message()});
                showFailure(tr("backup.restore.fail.refused.title", "Could not restore backup"),
                            tooManyTagsText());
            } catch (const std::exception& error) {
                Logger::error({"Could not restore backup", file.string(), error.what()});
                showFailure(tr("backup.restore.fail.write", "The library could not be changed; it is as it was.") +
                            " " + error.what());
            }
        };
        if (!replacesWithNothing(backup, options) || !alerter_)
            return restore();
        // Removing every tag for none in their place is what an empty or
        // damaged backup asks: it happens only when asked for twice.
        Alert alert;
        alert.messageText = tr("backup.restore.empty.title", "Remove all your tags?");
        alert.informativeText = tr("backup.restore.empty.message",
                                   "The backup holds no tags to put in their place. Your tags will be removed and "
                                   "none restored.");
        alert.style = Alert::Style::critical;
        alert.buttons = {tr("backup.restore.empty.cancel", "Cancel"),
                         tr("backup.restore.empty.remove", "Remove All Tags")};
        alert.destructiveButton = 1;
        alerter_->show(alert, std::nullopt, [restore](AlertResponse response) {
            if (response.code == AlertResponse::secondButton)
                restore();
            else
                Logger::info({"Aborted removing every tag"});
        });
    });
}

bool BackupImporter::replacesWithNothing(const TagBackup& backup, const RestoreOptions& options)
{
    if (!options.count(RestoreOption::removeExistingTags))
        return false;
    if (!options.count(RestoreOption::restoreTags))
        return true;
    return std::none_of(backup.tags.begin(), backup.tags.end(),
                        [](const TagDescriptor& descriptor) { return descriptor.tag.isOwnedByUser(); });
}

BackupImporter::Outcome BackupImporter::apply(const TagBackup& backup, const RestoreOptions& options)
{
    Outcome outcome;
    const auto chosen = [&](RestoreOption option) { return options.count(option) > 0; };
    const auto storage = makeTagStorage_();
    const auto versions = backup.meta.digestVersions();

    const bool removeTags = chosen(RestoreOption::removeExistingTags);
    const auto db = storage->repo()->db();
    // Tags, families and notes in one write transaction: a restore killed or
    // failing halfway leaves the library as it was, never the new tags with
    // the old families.
    db->write([&] {
        if (removeTags || chosen(RestoreOption::restoreTags)) {
            auto imported = storage->replaceTagDescriptorsStep(
                chosen(RestoreOption::restoreTags) ? backup.tags : std::vector<TagDescriptor>{}, removeTags);
            outcome = {imported.tags,
                       imported.fonts,
                       std::move(imported.several),
                       std::move(imported.missing),
                       {},
                       std::move(imported.taggedFonts)};
        }
        if (chosen(RestoreOption::restoreFamilies)) {
            const auto counts =
                Storage::FamilyRepo(db).restoreStep(backup.families.value_or(std::vector<FamilyDescriptor>{}),
                                                    backup.mainFonts.value_or(std::vector<FontDescriptor>{}), versions);
            outcome.families = counts.families;
            outcome.familiesNotInLibrary = counts.familiesNotInLibrary;
            outcome.mainFonts = counts.primaries;
            outcome.mainFontsNotInLibrary = counts.primariesNotInLibrary;
        }
        if (chosen(RestoreOption::restoreNotes) && backup.fontData) {
            const auto counts = FontRepo(db).restoreNotesStep(*backup.fontData, versions);
            outcome.notes = counts.notes;
            outcome.notesNotInLibrary = counts.notInLibrary;
            outcome.entriesWithoutNotes = counts.withoutNotes;
        }
    });
    // What the reading left out of the parts restored is part of what the restore did.
    for (const auto& skipped : backup.skipped) {
        const bool restored =
            skipped.list == "tags" ? chosen(RestoreOption::restoreTags) || chosen(RestoreOption::restoreActivations)
            : skipped.list == "families" || skipped.list == "mainFonts" ? chosen(RestoreOption::restoreFamilies)
            : skipped.list == "fontData"                                ? chosen(RestoreOption::restoreNotes)
                                                                        : false;
        if (restored) {
            Logger::warning({"Backup entries skipped", skipped.list, static_cast<int>(skipped.reason), skipped.count});
            outcome.skipped.push_back(skipped);
        }
    }
    // Activation goes through the font registration, not the store.
    if (chosen(RestoreOption::restoreActivations) && activating_) {
        if (const TagDescriptor* active = activeDescriptor(backup)) {
            const ActivationState state = libraryActivationState(active->fonts, db);
            const std::vector<std::string> names = userActivations(*active, state).fonts;
            for (const auto& name : std::set<std::string>(names.begin(), names.end()))
                ++(!state.present.contains(name) ? outcome.activationsNotInLibrary
                   : state.active.contains(name) ? outcome.alreadyActive
                                                 : outcome.activations);
            activating_->activate(names);
        }
    }
    return outcome;
}

std::string BackupImporter::summaryText(const Outcome& outcome, const RestoreOptions& options)
{
    std::string text;
    const auto add = [&text](const std::string& sentence) { text += (text.empty() ? "" : " ") + sentence; };
    if (options.count(RestoreOption::restoreTags)) {
        add(outcome.tags == 1 ? tr("backup.restore.done.tag", "1 tag restored")
                              : filled(tr("backup.restore.done.tags", "%d tags restored"), outcome.tags));
        add(outcome.fonts == 1 ? tr("backup.restore.done.font", "on 1 font.")
                               : filled(tr("backup.restore.done.fonts", "on %d fonts."), outcome.fonts));
    } else if (options.count(RestoreOption::removeExistingTags)) {
        add(tr("backup.restore.done.removed", "Your tags were removed."));
    }
    // A count's sentence, in its singular form for 1.
    const auto counted = [&add](std::size_t count, const std::string& one, const std::string& many) {
        add(count == 1 ? one : filled(many, count));
    };
    if (options.count(RestoreOption::restoreFamilies)) {
        counted(outcome.families, tr("backup.restore.done.family.count", "1 custom family restored."),
                tr("backup.restore.done.families.count", "%d custom families restored.",
                   "A restore's summary: the backup's custom families made again from the library's fonts"));
        if (outcome.familiesNotInLibrary > 0)
            counted(outcome.familiesNotInLibrary,
                    tr("backup.restore.skipped.family.fonts", "1 family skipped: none of its fonts is in your library."),
                    tr("backup.restore.skipped.families.fonts",
                       "%d families skipped: none of their fonts is in your library.",
                       "A restore's summary: custom families of the backup whose fonts the library does not hold"));
        if (outcome.mainFonts + outcome.mainFontsNotInLibrary > 0) {
            counted(outcome.mainFonts, tr("backup.restore.done.mainFont", "1 main font of a family marked."),
                    tr("backup.restore.done.mainFonts", "%d main fonts of families marked.",
                       "A restore's summary: the fonts marked again as their family's main font"));
            if (outcome.mainFontsNotInLibrary > 0)
                counted(outcome.mainFontsNotInLibrary,
                        tr("backup.restore.missing.mainFont", "1 main font skipped: it is not in your library."),
                        tr("backup.restore.missing.mainFonts", "%d main fonts skipped: they are not in your library.",
                           "A restore's summary: main fonts of the backup that the library does not hold"));
        }
    }
    if (options.count(RestoreOption::restoreNotes)) {
        counted(outcome.notes, tr("backup.restore.done.note", "1 note restored."),
                tr("backup.restore.done.notes.count", "%d notes restored.",
                   "A restore's summary: the notes of the backup put on the library's fonts"));
        if (outcome.notesNotInLibrary > 0)
            counted(outcome.notesNotInLibrary,
                    tr("backup.restore.skipped.note.font", "1 note skipped: its font is not in your library."),
                    tr("backup.restore.skipped.notes.fonts", "%d notes skipped: their fonts are not in your library.",
                       "A restore's summary: notes of the backup whose fonts the library does not hold"));
        if (outcome.entriesWithoutNotes > 0)
            counted(outcome.entriesWithoutNotes,
                    tr("backup.restore.skipped.note.empty", "1 entry skipped: it holds no note."),
                    tr("backup.restore.skipped.notes.empty", "%d entries skipped: they hold no notes.",
                       "A restore's summary: entries of the backup's notes that hold none"));
    }
    if (options.count(RestoreOption::restoreActivations)) {
        counted(outcome.activations, tr("backup.restore.done.activation", "Activating 1 font."),
                tr("backup.restore.done.activations.count", "Activating %d fonts.",
                   "A restore's summary: the backup's active fonts that the restore turns on"));
        if (outcome.alreadyActive > 0)
            counted(outcome.alreadyActive, tr("backup.restore.skipped.activation.on", "1 font was active already."),
                    tr("backup.restore.skipped.activations.on", "%d fonts were active already.",
                       "A restore's summary: active fonts of the backup that are on in the library"));
        if (outcome.activationsNotInLibrary > 0)
            counted(outcome.activationsNotInLibrary,
                    tr("backup.restore.skipped.activation.missing", "1 font to activate is not in your library."),
                    tr("backup.restore.skipped.activations.missing", "%d fonts to activate are not in your library.",
                       "A restore's summary: active fonts of the backup that the library does not hold"));
    }
    for (const auto& skipped : outcome.skipped)
        add(skippedText(skipped));
    if (!outcome.several.empty())
        add(outcome.several.size() == 1
                ? tr("backup.restore.done.several.one",
                     "1 font is in several places in your library and was tagged in each.")
                : filled(tr("backup.restore.done.several",
                            "%d fonts are in several places in your library and were tagged in each."),
                         outcome.several.size()));
    if (!outcome.missing.empty())
        add(outcome.missing.size() == 1
                ? tr("backup.restore.done.missing.one", "1 font is not in your library.")
                : filled(tr("backup.restore.done.missing", "%d fonts are not in your library."),
                         outcome.missing.size()));
    return text;
}

std::string BackupImporter::skippedText(const TagBackup::Skipped& skipped)
{
    const std::string entries =
        skipped.list == "tags"        ? tr("backup.restore.skipped.tags", "tags", "Entries of a backup left out")
        : skipped.list == "families"  ? tr("backup.restore.skipped.families", "families", "Entries of a backup left out")
        : skipped.list == "mainFonts" ? tr("backup.restore.skipped.mainFonts", "main fonts of families",
                                           "Entries of a backup left out")
        : skipped.list == "fontData"  ? tr("backup.restore.skipped.notes", "notes", "Entries of a backup left out")
                                      : tr("backup.restore.skipped.entries", "entries", "Entries of a backup left out");
    std::string format;
    switch (skipped.reason) {
    case TagBackup::SkipReason::withoutName:
        format = tr("backup.restore.skipped.unnamed", "Skipped %@ %@ without a name.",
                    "The restore left out entries of the backup; the parameters are their count and what they are");
        break;
    case TagBackup::SkipReason::notAnEntry:
        format = tr("backup.restore.skipped.kind", "Skipped %@ %@ that are not of the kind the backup lists.",
                    "The restore left out entries of the backup; the parameters are their count and what they are");
        break;
    case TagBackup::SkipReason::unreadable:
        format = tr("backup.restore.skipped.unreadable", "Skipped %@ %@ that could not be read.",
                    "The restore left out entries of the backup; the parameters are their count and what they are");
        break;
    }
    return formatLocalized(format, {std::to_string(skipped.count), entries});
}

std::vector<std::string> BackupImporter::summaryList(const Outcome& outcome)
{
    // A long list is cut: the counts above say how many there are.
    constexpr std::size_t shown = 100;
    std::vector<std::string> lines;
    for (const auto& name : outcome.several) {
        if (lines.size() == shown)
            break;
        lines.push_back(filled(tr("backup.restore.done.several.entry", "%@ \u2014 in several places"), name));
    }
    for (const auto& name : outcome.missing) {
        if (lines.size() == shown)
            break;
        lines.push_back(filled(tr("backup.restore.done.missing.entry", "%@ \u2014 not in the library"), name));
    }
    const std::size_t total = outcome.several.size() + outcome.missing.size();
    if (total > lines.size())
        lines.push_back(filled(tr("backup.restore.done.more", "and %d more"), total - lines.size()));
    return lines;
}

void BackupImporter::showSummary(const Outcome& outcome, const RestoreOptions& options)
{
    if (!alerter_)
        return;
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = tr("backup.restore.done.title", "Backup restored");
    alert.informativeText = summaryText(outcome, options);
    if (auto lines = summaryList(outcome); !lines.empty())
        alert.listAccessory = std::move(lines);
    alerter_->show(alert, std::nullopt, [](AlertResponse) {});
}

void BackupImporter::showFailure()
{
    showFailure(tr("backup.restore.fail.message",
                   "The backup could not be restored. The file may be damaged or not a backup."));
}

std::string BackupImporter::tooManyTagsText()
{
    return formatLocalized(tr("backup.restore.fail.tooManyTags",
                              "With these tags your library would have more than %@ tags, more than Glyphora can "
                              "hold. Nothing was restored: your library is as it was.",
                              "Restoring a backup or importing sets refused; the parameter is the most tags a "
                              "library can have"),
                           {std::to_string(TagRepo::maxTags)});
}

void BackupImporter::showFailure(const std::string& informativeText)
{
    showFailure(tr("backup.restore.fail.title", "Could not read backup"), informativeText);
}

void BackupImporter::showFailure(const std::string& title, const std::string& informativeText)
{
    if (!alerter_)
        return;
    Alert alert;
    alert.messageText = title;
    alert.informativeText = informativeText;
    alert.style = Alert::Style::warning;
    alerter_->show(alert, std::nullopt, [](AlertResponse) {});
}

std::string BackupImporter::noteEntry(const std::string& notes)
{
    // Cut at 20 characters (code points), not bytes.
    std::size_t characters = 0;
    std::size_t cut = notes.size();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if ((static_cast<unsigned char>(notes[i]) & 0xC0) == 0x80)
            continue;
        if (characters == 20) {
            cut = i;
            break;
        }
        ++characters;
    }
    std::string entry = notes.substr(0, cut);
    if (cut < notes.size())
        entry += "\u2026";
    std::string joined;
    std::istringstream lines(entry);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (!first)
            joined += ' ';
        joined += line;
        first = false;
    }
    return joined;
}

std::vector<std::string> BackupImporter::activationItems(const std::vector<std::string>& backupNames,
                                                         const std::set<std::string>& activeNow,
                                                         const std::set<std::string>& inLibrary)
{
    std::vector<std::string> others;
    std::vector<std::string> already;
    for (const auto& name : backupNames)
        (activeNow.count(name) ? already : others).push_back(name);
    std::sort(others.begin(), others.end());
    std::sort(already.begin(), already.end());
    std::vector<std::string> entries;
    for (const auto& name : others)
        entries.push_back(inLibrary.count(name) ? "\u26AA\uFE0E " + name : "\u2009?\u2009 " + name);
    for (const auto& name : already)
        entries.push_back("\u26AB\uFE0E " + name);
    return entries;
}

std::vector<std::string> BackupImporter::restoreItems(RestoreOption option, const TagBackup& backup)
{
    std::vector<std::string> entries;
    switch (option) {
    case RestoreOption::restoreTags:
        // The user's tags by the names they gave them; a style tag by its
        // title, not its stored id ("style/…").
        for (const auto& descriptor : backup.tags)
            if (descriptor.tag.isOwnedByUser())
                entries.push_back("#" + (descriptor.tag.kind() == Tag::Kind::style ? descriptor.tag.displayName()
                                                                                    : descriptor.tag.id()));
        break;
    case RestoreOption::removeExistingTags: return {};
    case RestoreOption::restoreFamilies:
        if (backup.families)
            for (const auto& family : *backup.families)
                entries.push_back(family.name);
        break;
    case RestoreOption::restoreNotes:
        if (backup.fontData)
            for (const auto& data : *backup.fontData)
                if (data.notes)
                    entries.push_back(noteEntry(*data.notes));
        break;
    case RestoreOption::restoreActivations: {
        const TagDescriptor* listed = activeDescriptor(backup);
        if (!listed)
            return {};
        const ActivationState state = libraryActivationState(listed->fonts);
        const TagDescriptor active = userActivations(*listed, state);
        // A face without a PostScript name (written so by older backups) is
        // listed by its file's name, or said to have none.
        std::vector<std::string> names = active.fonts;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!names[i].empty())
                continue;
            if (i < active.files.size() && !active.files[i].path.empty())
                names[i] = std::filesystem::path(active.files[i].path).filename().string();
            else
                names[i] = tr("backup.restore.unnamed", "(a font without a name)");
        }
        return activationItems(names, state.active, state.present);
    }
    }
    sortForDisplay(entries);
    return entries;
}

} // namespace glyphora::exchange
