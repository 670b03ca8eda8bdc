#pragma once
// The short text shown for where font files are: the folders of a path joined
// by " › " instead of "/" ("home › me › Fonts › Sans.otf"), and for a group of
// rows the folder they share. A file kept in a cloud folder is shown below the
// name of its cloud location instead of the long path to it; Linux desktops
// have no such locations, so by default no path is a cloud one and every path
// is shown plainly. The probes can be given.
//
// Each view that shows paths owns one formatter; its caches live as long as
// the formatter. Main thread only (the caches are unguarded).

#include "library/OutlineRepo.h"

#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class FilePathFormatter {
public:
    // A cloud location: the name shown for it and the folder it stands for.
    struct Root {
        std::string name;
        std::string path;
        bool operator==(const Root&) const = default;
    };
    // The path of a stored font's file (its bookmark's), or none.
    using PathReader = std::function<std::optional<std::string>(const ManagedFont&)>;
    // Whether a folder lies in a cloud location.
    using CloudProbe = std::function<bool(const std::string& folder)>;
    // The cloud location under which a path is shown, or none.
    using RootFinder = std::function<std::optional<Root>(const std::string& path)>;

    static constexpr const char* displaySeparator = " \u203A ";

    // The paths of the fonts' bookmarks in the store, read on the calling thread.
    static PathReader storedPaths(std::shared_ptr<Database> db);

    // Without probes no folder is a cloud one.
    explicit FilePathFormatter(PathReader pathOf, CloudProbe isCloudFolder = nullptr, RootFinder findRoot = nullptr);

    // The shared location of the rows' files: their common folder, or the
    // whole path when one path is the common part; empty without paths.
    std::string displayPath(const std::vector<OutlineRepo::Item>& rows);
    // Whether the row's location lies in a cloud location; cached per folder.
    bool isUbiquitous(const OutlineRepo::Item& row);
    // The text of `path`; a cloud path is shown below its root's name.
    std::string components(const std::string& path, const std::string& sample, bool isUbiquitous);

    // The longest prefix of all paths, cut back to the end of the last whole
    // folder name and without a trailing "/" ("/" stays "/"); a path that is
    // itself the common part is returned whole.
    static std::string commonPrefix(const std::vector<std::string>& paths);

    const std::vector<Root>& roots() const { return roots_; }

private:
    bool probe(const std::string& folder);
    std::string plain(const std::string& path) const;

    PathReader pathOf_;
    CloudProbe isCloudFolder_;
    RootFinder findRoot_;
    std::vector<Root> roots_;
    std::map<std::string, bool> ubiquitousCache_;
};

} // namespace glyphora
