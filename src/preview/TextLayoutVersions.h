#pragma once
// The history of one custom layout file. Earlier contents are kept beside the
// layouts, in our own store:
//
//     layouts/.versions/<file name>/<epoch-ms>.txt
//
// Each archived copy keeps the modification time of the content it holds; the
// number in its name is the moment it was archived (its "added" date). The
// folder is hidden, so listing the layouts never sees it.
//
// One object serves one operation: the list of versions is read on first use
// and kept, so a version added through the same object is not in it. Main
// thread only. Archiving failures throw Error<TextLayoutVersions::VersionError>.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

class TextLayoutVersions {
public:
    using Clock = std::chrono::system_clock;
    enum class VersionError { archiveFailed, removeFailed };

    struct Version {
        std::filesystem::path path;
        std::optional<Clock::time_point> modificationDate;
        // When it was archived; none for the current version.
        std::optional<Clock::time_point> addedDate;
    };

    // The versions of `file` (which need not exist). `now` is the clock used
    // for the archive names and the recency test.
    explicit TextLayoutVersions(std::filesystem::path file, std::function<Clock::time_point()> now = {});

    // The folder that holds the versions of a layout file.
    static std::filesystem::path storeFor(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    // The file as it is now; none when it does not exist.
    const std::optional<Version>& current();
    // The archived versions, oldest first.
    const std::vector<Version>& versions();

    // Whether the version holds what the file holds now (same modification date).
    bool isCurrent(const Version& version);
    // Whether the newest dated version was archived (or modified) after
    // now - interval.
    bool hasRecentVersion(std::chrono::seconds interval);
    // Archives the file's content unless it is archived already or a version
    // is more recent than the interval, then prunes. A missing file archives
    // nothing. Throws VersionError::archiveFailed.
    void addVersion(std::chrono::seconds minimumInterval);
    // Keeps the first and the last 20 of the listed versions; failures are skipped.
    void pruneVersions();
    // Removes every archived version. Throws VersionError::removeFailed.
    void removeOtherVersions();

private:
    std::filesystem::path file_;
    std::function<Clock::time_point()> now_;
    bool currentFetched_ = false;
    std::optional<Version> current_;
    std::optional<std::vector<Version>> versions_;
};

} // namespace glyphora
