#pragma once
// Asking the user for folders: the request as the program's flows make it
// (start folder, texts, whether several folders may be chosen) behind a
// one-operation interface that the views' folder panel implements, and the
// rules around it that need no widgets: where a panel opens, the folder for
// which access must be asked before a set of files can be written, whether
// the folders the user chose cover it, and which folders a panel may enable
// while it leads the user to one known folder.

#include "foundation/DirectoryOptions.h"
#include "foundation/FileAccessing.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

// Where a folder-access panel opens and what the user may choose there.
struct StartDir {
    enum class Kind {
        dir,    // open in the folder; any folder may be chosen
        forced, // open in the folder, enable only it (and the folders leading to it); options fixed
        last,   // open in the folder remembered from the last such panel, and remember the choice
    };
    Kind kind = Kind::last;
    std::filesystem::path url;
    DirectoryOptions options = DirectoryOptions::defaultOptions;

    static StartDir dir(std::filesystem::path url) { return {Kind::dir, std::move(url), DirectoryOptions::defaultOptions}; }
    static StartDir forced(std::filesystem::path url, DirectoryOptions options) { return {Kind::forced, std::move(url), options}; }
    static StartDir last() { return {}; }
};

struct FileAccessRequest {
    StartDir startDir;
    std::string title;
    std::string message;
    // The label of the confirming button.
    std::string prompt;
    bool allowsMultiple = false;
};

class FileAccessRequesting {
public:
    // The chosen folders (none when the user cancelled) and the folder options.
    using Completion = std::function<void(std::vector<std::filesystem::path>, DirectoryOptions)>;
    virtual ~FileAccessRequesting() = default;
    // The completion always runs once, on the main queue, after this returned.
    virtual void requestAccess(const FileAccessRequest& request, Completion completion) = 0;
};

// Why the folders chosen did not grant what was needed.
enum class RequestAccessError {
    targetMismatch, // none of the chosen folders is the required one or contains it
    noTargetDir,    // no folder could be determined to ask for
    userCanceled,   // nothing was chosen
};

namespace fileaccess {

// The account's home folder from the user database (not $HOME).
std::filesystem::path accountHomeDirectory();

// The user's home folder: $HOME when it names one, else the account's.
std::filesystem::path homeDirectory();

// The folder a panel opens in: the given one, or for `last` the remembered
// path (the preference directoryPath), else the user's home folder.
std::filesystem::path startFolder(const StartDir& start);
// After a `last` panel: the first chosen folder is remembered.
void rememberChoice(const StartDir& start, const std::vector<std::filesystem::path>& chosen);

// The folder for which access must be asked before the files can be
// written, on canonical paths where they exist: one folder itself, one
// file's folder; for several, the home folder (/home/<user>) or the mounted
// volume (/media/<user>/<volume>, /run/media/<user>/<volume>) that holds
// them all, else the root folder. None for no URL.
std::optional<std::filesystem::path> targetDirectory(const std::vector<std::filesystem::path>& urls);

struct MatchResult {
    // The chosen folders when one of them is the target or contains it.
    std::optional<std::vector<std::filesystem::path>> granted;
    std::optional<RequestAccessError> error;
    std::vector<std::filesystem::path> chosen;
};
// Whether the chosen folders cover the target. Each chosen folder is counted
// in the access registry while the answer is worked out and released after.
MatchResult matches(const std::vector<std::filesystem::path>& selected, const std::filesystem::path& target,
                    FileAccessing* accessor);

// The folders a panel leading to the target may enable: the target alone
// when something exists there, else every folder above it (nearest first,
// up to the root) and the target. None (no restriction) without a target.
std::vector<std::filesystem::path> allowedURLs(const std::optional<std::filesystem::path>& target);

} // namespace fileaccess
} // namespace glyphora
