#pragma once
// Moving files and folders to the Trash as desktops on Linux share it (the
// freedesktop.org Trash layout): the home trash in $XDG_DATA_HOME/Trash for
// items on the home trash's device, and a trash at the top folder of every
// other volume ($topdir/.Trash/$uid when an administrator made a sticky
// .Trash there, else $topdir/.Trash-$uid). Each trash holds the items in
// files/ and, for each one, a .trashinfo file in info/ that says where it
// came from and when it was deleted.
//
// An item is only ever renamed into a trash on its own volume, never copied;
// when that volume has no usable trash the move fails with noTrashAvailable,
// so the caller can offer to delete the item outright.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace glyphora {

class Trash {
public:
    enum class TrashError {
        // Nothing exists at the path to be trashed.
        sourceMissing,
        // The item may not be moved: its folder or the item itself is
        // read-only to us, or its volume is mounted read-only.
        notPermitted,
        // The item's volume has no trash we can use (none can be made there,
        // or the one there is read-only or unsafe).
        noTrashAvailable,
        // Any other failure; the message says which.
        failed,
    };

    // One trash: `root` holds files/ and info/.
    struct Folder {
        std::filesystem::path root;
        // The volume's top folder for a volume trash, empty for the home
        // trash. Paths in a volume trash's info files are relative to it.
        std::filesystem::path topdir;

        std::filesystem::path files() const { return root / "files"; }
        std::filesystem::path info() const { return root / "info"; }
        bool operator==(const Folder&) const = default;
    };

    struct TrashedItem {
        // Where the item is now, in the trash's files/ folder.
        std::filesystem::path location;
        std::filesystem::path infoFile;
        Folder folder;
    };

    // The home trash in $XDG_DATA_HOME/Trash.
    Trash();
    explicit Trash(std::filesystem::path homeTrash);

    const std::filesystem::path& homeTrash() const noexcept { return homeTrash_; }

    // Moves an item (a link is moved itself, not its target) to the trash of
    // its volume, under its own name or, when the trash already holds that
    // name, a numbered one ("Font 2.otf"). Throws Error<TrashError>.
    TrashedItem moveToTrash(const std::filesystem::path& item,
                            std::chrono::system_clock::time_point deletionDate = std::chrono::system_clock::now()) const;

    // Moves an item into the given trash, which must be on the item's volume
    // (items are renamed, never copied: another volume gives noTrashAvailable).
    // Paths in the info file are relative to folder.topdir when it is set.
    TrashedItem moveToTrash(const std::filesystem::path& item, const Folder& folder,
                            std::chrono::system_clock::time_point deletionDate = std::chrono::system_clock::now()) const;

    // The trash that takes items from the folder that holds `item`. Without
    // `create`, only a trash that exists now; with it, the trash and its
    // folders are made where missing. None when the volume has no usable trash.
    std::optional<Folder> folderFor(const std::filesystem::path& item, bool create = false) const;

    // Whether the item lies inside a trash (the home trash, or its volume's).
    bool contains(const std::filesystem::path& item) const;

    // The trash of the volume whose top folder is topdir: .Trash/$uid when
    // .Trash is a real folder (not a link) with the sticky bit, else
    // .Trash-$uid. A trash folder must be a real folder owned by us, since on
    // a shared volume someone else could have put a link or a folder of their
    // own in its place. None when neither can be used (or, without create,
    // exists).
    static std::optional<Folder> volumeFolder(const std::filesystem::path& topdir, bool create);

    // The top folder of the volume that holds an existing folder: its highest
    // ancestor on the same device.
    static std::filesystem::path topdirOf(const std::filesystem::path& folder);

    // The Path= value: bytes outside the URL-safe set written as %XX, "/" kept.
    static std::string percentEncode(const std::string& path);
    // The DeletionDate= value: local time as "YYYY-MM-DDThh:mm:ss".
    static std::string deletionDateText(std::chrono::system_clock::time_point date);

private:
    std::optional<Folder> homeFolder(bool create) const;

    std::filesystem::path homeTrash_;
};

} // namespace glyphora
