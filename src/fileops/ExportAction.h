#pragma once
// Exports the font files behind stored fonts into a folder: the one the user
// chooses (the export menu, a tag's export command), or the staging folder of
// a drag out of the program. Turns the fonts into the list of their files'
// bookmarks (each file once), shows a progress sheet above 100 files, has the
// FontExporter copy on the action queue, and reports: the exported files shown
// in the file manager, an alert listing the files that failed, or an alert
// that the export failed as a whole.
//
// Linux has no sandbox, so asking for folder access always succeeds at once;
// a file that cannot be read fails in the copy and is listed.
//
// Entry points, panels, alerts and completions run on the main thread; the
// copying runs on the action queue, one export after the other.

#include "fileops/FontExporter.h"
#include "foundation/Alerting.h"
#include "foundation/Progression.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class ExportAction : public std::enable_shared_from_this<ExportAction> {
public:
    // What the export asks of the desktop.
    struct Desktop {
        // Shows the folder panel (prompt "Export", one folder, new folders
        // allowed); calls back on the main thread with the chosen folder, and
        // not at all when the user cancels.
        std::function<void(const std::string& prompt, std::function<void(std::filesystem::path)>)> chooseDestination;
        // Selects the files in the file manager.
        std::function<void(const std::vector<std::filesystem::path>&)> reveal;
    };

    // Called once on the main thread; null for success (a partial failure
    // included).
    using Completion = std::function<void(std::exception_ptr)>;
    using ExporterFactory = std::function<FontExporter()>;

    // Progress is shown for more bookmarks than this.
    static constexpr std::size_t progressShownAbove = 100;

    // Without a configuration the default store; without a factory
    // FontExporter::make() (called on the action queue).
    ExportAction(std::shared_ptr<Alerting> alerter, Desktop desktop,
                 std::optional<DatabaseConfiguration> configuration = std::nullopt,
                 ExporterFactory makeExporter = nullptr);

    // Asks for a folder and exports the fonts' files there; the exported files
    // are shown in the file manager at the end.
    void start(const std::vector<ManagedFont>& fonts);

    // Exports the files of the fonts with these ids into `folder` without
    // showing them; the completion gets the failure of a whole export (after
    // its alert), or null.
    void provide(const std::vector<std::string>& fontIDs, const std::filesystem::path& folder, Completion completion);

    // The same for a receiver that waits for the files (a drop that asked for
    // the dragged fonts' files): copies on the action queue while the calling
    // (main) thread waits, then reports failures as the other exports do,
    // after returning. True when the folder was made and the copying ran
    // (some files may have failed); false when the export failed as a whole.
    bool provideNow(const std::vector<std::string>& fontIDs, const std::filesystem::path& folder);

    // The bookmarks of the fonts' files, in font order, each once: fonts no
    // longer stored and fonts without a bookmark are left out.
    static std::vector<ManagedBookmark> bookmarkList(const std::vector<ManagedFont>& fonts, Database& db);

    // Runs the export and reports it. The library's files are read with the
    // program's own rights: there is no access to ask for first.
    void exportBookmarks(const std::vector<ManagedBookmark>& bookmarks, const std::filesystem::path& destination,
                         bool reveal, Completion completion);

    // A progression shown in a progress sheet, for more than 100 bookmarks.
    std::shared_ptr<Progression> makeProgression(std::size_t count);

    // The "Could not export fonts" alert; the completion then gets the error.
    void showFailure(std::exception_ptr error, Completion completion = nullptr);

    // No failures: shows the exported files (with reveal) and completes. Else
    // first the "Could not export some fonts" alert with one line per failure.
    void summarize(const std::vector<std::filesystem::path>& exported,
                   const std::vector<FontExporter::ExportError>& failures, bool reveal, Completion completion);

    // A failure's line in that alert: a marker, a space and the path or the
    // error's text.
    static std::string summaryLine(const FontExporter::ExportError& failure);

    // The resources of resolved bookmarks, in order.
    static std::vector<Bookmarker::ResolvedResource>
    resolvedResources(const std::vector<BookmarkManager::ResolveResult::Resource>& resources);

private:
    std::vector<ManagedBookmark> bookmarksOfFontIDs(const std::vector<std::string>& fontIDs) const;

    std::shared_ptr<Alerting> alerter_;
    Desktop desktop_;
    std::optional<DatabaseConfiguration> configuration_;
    ExporterFactory makeExporter_;
};

} // namespace glyphora
