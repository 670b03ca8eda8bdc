#include "fileops/ExportAction.h"

#include "activation/ActionQueue.h"
#include "activation/FontsResolvable.h"
#include "foundation/Localization.h"
#include "foundation/Result.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/Database.h"
#include "storage/live/ModelResolver.h"

#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

const std::string& exportFailTitle()
{
    static const std::string title = tr("export.fail.title", "Could not export fonts", "Title of a failed export");
    return title;
}

std::shared_ptr<Database> openDatabase(const std::optional<DatabaseConfiguration>& configuration)
{
    return configuration ? Database::open(*configuration) : Database::open();
}

void finish(const std::shared_ptr<Progression>& progression)
{
    if (progression)
        progression->finish();
}

} // namespace

ExportAction::ExportAction(std::shared_ptr<Alerting> alerter, Desktop desktop,
                           std::optional<DatabaseConfiguration> configuration, ExporterFactory makeExporter)
    : alerter_(std::move(alerter)),
      desktop_(std::move(desktop)),
      configuration_(std::move(configuration)),
      makeExporter_(makeExporter ? std::move(makeExporter) : ExporterFactory([] { return FontExporter::make(); }))
{
}

std::vector<ManagedBookmark> ExportAction::bookmarkList(const std::vector<ManagedFont>& fonts, Database& db)
{
    std::vector<ManagedBookmark> list;
    std::set<ObjectKey> listed;
    for (const ManagedFont& given : fonts) {
        // Read again: the font may have been deleted since it was shown.
        std::optional<ManagedFont> font = db.object<ManagedFont>(given.key);
        if (!font || !font->bookmark)
            continue;
        // The faces of one file share its bookmark: the file is exported once.
        if (!listed.insert(*font->bookmark).second)
            continue;
        if (std::optional<ManagedBookmark> bookmark = db.object(font->bookmark))
            list.push_back(std::move(*bookmark));
    }
    return list;
}

void ExportAction::start(const std::vector<ManagedFont>& fonts)
{
    Support::logger().info({"Exporting", fonts.size()});
    auto self = shared_from_this();
    desktop_.chooseDestination(
        tr("export.choose", "Export", "Prompt of the folder panel of an export"), [self, fonts](fs::path destination) {
            std::vector<ManagedBookmark> bookmarks;
            try {
                bookmarks = bookmarkList(fonts, *openDatabase(self->configuration_));
            } catch (const std::exception&) {
                return self->showFailure(std::current_exception());
            }
            self->exportBookmarks(bookmarks, destination, true, [](std::exception_ptr) {});
        });
}

std::vector<ManagedBookmark> ExportAction::bookmarksOfFontIDs(const std::vector<std::string>& fontIDs) const
{
    auto db = openDatabase(configuration_);
    std::vector<ManagedFont> fonts;
    for (const auto& id : fontIDs)
        if (auto font = db->objectForPrimaryKey<ManagedFont>(id))
            fonts.push_back(std::move(*font));
    return bookmarkList(fonts, *db);
}

bool ExportAction::provideNow(const std::vector<std::string>& fontIDs, const fs::path& folder)
{
    Support::logger().info({"Providing fonts", fontIDs.size(), folder});
    std::optional<FontExporter::Result> result;
    std::exception_ptr failure;
    try {
        const std::vector<ManagedBookmark> bookmarks = bookmarksOfFontIDs(fontIDs);
        auto handle = ModelResolver(configuration_).resolvable(bookmarks);
        // The copy runs where every export runs, after the ones before it;
        // it never waits for the main thread, so the main thread may wait.
        actionQueue().sync([&] {
            try {
                const std::vector<ManagedBookmark> resolved = resolvedObjects(handle.resolve());
                result = makeExporter_().exportBookmarks(resolved, folder, nullptr);
            } catch (const std::exception&) {
                failure = std::current_exception();
            }
        });
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    auto self = shared_from_this();
    if (!result) {
        Support::logger().warning({"Providing failed", errorDescription(failure)});
        DispatchQueue::main().async([self, failure] { self->showFailure(failure); });
        return false;
    }
    Support::logger().info({"Exported", result->exported.size(), "failed:", result->failures.size()});
    if (!result->failures.empty())
        DispatchQueue::main().async([self, failures = result->failures] { self->summarize({}, failures, false, nullptr); });
    return true;
}

void ExportAction::provide(const std::vector<std::string>& fontIDs, const fs::path& folder, Completion completion)
{
    Support::logger().info({"Providing fonts", fontIDs.size(), folder});
    std::vector<ManagedBookmark> bookmarks;
    try {
        bookmarks = bookmarksOfFontIDs(fontIDs);
    } catch (const std::exception& error) {
        Support::logger().warning({"Providing failed", error.what()});
        auto failure = std::current_exception();
        if (completion)
            completion(failure);
        return showFailure(failure);
    }
    exportBookmarks(bookmarks, folder, false, completion);
}

void ExportAction::exportBookmarks(const std::vector<ManagedBookmark>& bookmarks, const fs::path& destination,
                                   bool reveal, Completion completion)
{
    std::shared_ptr<Progression> progression = makeProgression(bookmarks.size());
    auto handle = ModelResolver(configuration_).resolvable(bookmarks);
    auto self = shared_from_this();
    actionQueue().async([self, handle, destination, reveal, progression, completion] {
        try {
            const std::vector<ManagedBookmark> resolved = resolvedObjects(handle.resolve());
            FontExporter exporter = self->makeExporter_();
            FontExporter::Result result = exporter.exportBookmarks(resolved, destination, progression.get());
            std::vector<std::string> firstFailures;
            for (std::size_t i = 0; i < result.failures.size() && i < 3; ++i)
                firstFailures.push_back(result.failures[i].description());
            Support::logger().info({"Exported", result.exported.size(), "failed:", result.failures.size(),
                                    firstFailures});
            DispatchQueue::main().async([self, result = std::move(result), reveal, progression, completion] {
                finish(progression);
                self->summarize(result.exported, result.failures, reveal, completion);
            });
        } catch (const std::exception& error) {
            Support::logger().warning({"Export failed", error.what()});
            DispatchQueue::main().async([self, failure = std::current_exception(), progression, completion] {
                finish(progression);
                self->showFailure(failure, completion);
            });
        }
    });
}

std::shared_ptr<Progression> ExportAction::makeProgression(std::size_t count)
{
    if (count <= progressShownAbove)
        return nullptr;
    auto progression = Progression::make(static_cast<std::int64_t>(count));
    alerter_->showProgress(tr("export.progress.title", "Exporting Fonts", "Title of the progress of an export"),
                           tr("trash.progress.message", "Please wait...", "Message of a progress sheet"),
                           progression);
    return progression;
}

void ExportAction::showFailure(std::exception_ptr error, Completion completion)
{
    Alert alert;
    alert.messageText = exportFailTitle();
    alert.style = Alert::Style::critical;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::system_error& fileError) {
        alert.informativeText = fileError.what();
    } catch (...) {
    }
    alerter_->show(alert, std::nullopt, [error, completion](AlertResponse) {
        if (completion)
            completion(error);
    });
}

void ExportAction::summarize(const std::vector<fs::path>& exported,
                             const std::vector<FontExporter::ExportError>& failures, bool reveal, Completion completion)
{
    auto self = shared_from_this();
    auto end = [self, exported, reveal, completion] {
        if (reveal && !exported.empty() && self->desktop_.reveal)
            self->desktop_.reveal(exported);
        if (completion)
            completion(nullptr);
    };
    if (failures.empty())
        return end();
    Alert alert;
    alert.messageText =
        tr("export.fail.some.title", "Could not export some fonts", "Title of an export in which some files failed");
    alert.style = Alert::Style::warning;
    std::vector<std::string> lines;
    lines.reserve(failures.size());
    for (const auto& failure : failures)
        lines.push_back(summaryLine(failure));
    alert.listAccessory = std::move(lines);
    alerter_->show(alert, std::nullopt, [end](AlertResponse) { end(); });
}

std::string ExportAction::summaryLine(const FontExporter::ExportError& failure)
{
    if (failure.kind == FontExporter::ExportError::Kind::missing)
        return "\u2753 " + failure.url.string();
    const std::error_code& code = failure.error;
    const bool isErrno = code.category() == std::generic_category() || code.category() == std::system_category();
    const char* marker = "\u26A0\uFE0F";
    if (isErrno && (code.value() == EACCES || code.value() == EPERM))
        marker = "\u26D4\uFE0F";
    else if (isErrno && code.value() == EEXIST)
        marker = "\u203C\uFE0F";
    return std::string(marker) + " " + failure.errorText + " " + failure.url.string();
}

std::vector<Bookmarker::ResolvedResource>
ExportAction::resolvedResources(const std::vector<BookmarkManager::ResolveResult::Resource>& resources)
{
    std::vector<Bookmarker::ResolvedResource> list;
    list.reserve(resources.size());
    for (const auto& resource : resources)
        list.push_back(resource.res);
    return list;
}

} // namespace glyphora
