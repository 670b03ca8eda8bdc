#pragma once
// One of the registry's own folders of symbolic links. Links are made only
// inside it, and an entry is removed only after checking that it is a
// symbolic link that leads to the file being unregistered. Only
// platform/facilities/fontreg includes this header.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace glyphora {

class FontLinkFolder {
public:
    // mode: the permissions the folder is made with.
    FontLinkFolder(std::filesystem::path folder, mode_t mode);

    const std::filesystem::path& folder() const { return folder_; }

    // The name of the link to a canonical target: 16 hex digits of a stable
    // hash of the whole target path, "-", and the target's file name with
    // separators and control characters replaced (shortened when very long).
    // Two fonts with one file name in different folders get different names;
    // one target always gets the same name.
    static std::string linkName(const std::filesystem::path& target);

    // Whether a link in the folder (ours, or one made by hand) leads to the
    // canonical target.
    bool leadsTo(const std::filesystem::path& target);
    // The canonical targets of every link in the folder. Read again only when
    // the folder changed since the last reading.
    std::map<std::filesystem::path, std::vector<std::string>> links();

    // Links the target into the folder, making the folder first when it is
    // missing. False when a link of the folder led there already. Throws
    // Error<FontRegistry::RegistryError> linkFailed: the folder is not a real
    // folder of this user, or the link's name is taken by something else.
    bool link(const std::filesystem::path& target);
    // Removes every symbolic link of the folder that leads to the target and
    // returns how many it removed. Throws linkFailed.
    std::size_t unlink(const std::filesystem::path& target);

private:
    int openFolder(bool create);
    void forget();

    std::filesystem::path folder_;
    mode_t mode_;
    std::mutex mutex_;
    bool cached_ = false;
    dev_t cachedDevice_ = 0;
    ino_t cachedInode_ = 0;
    struct timespec cachedModified_ {};
    std::map<std::filesystem::path, std::vector<std::string>> cachedLinks_;
};

} // namespace glyphora
