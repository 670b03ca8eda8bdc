#pragma once
// The system's font registry, on fontconfig: what every program of the user
// sees as installed fonts, and the program's way to add fonts to it, take
// them away again and switch them off.
//
// - Persistent scope: a folder of symbolic links, $XDG_DATA_HOME/fonts/glyphora/.
//   fontconfig already scans the user's font folder with its subfolders, so a
//   link there makes its target a font of every program, across logins.
// - Session scope: $XDG_RUNTIME_DIR/glyphora/fonts/, a folder that the system
//   empties at logout, named by a <dir> in our own configuration file
//   $XDG_CONFIG_HOME/fontconfig/conf.d/60-glyphora.conf. Without
//   $XDG_RUNTIME_DIR there is no session scope.
// - Disabled fonts: <rejectfont> patterns on the "file" property in that same
//   configuration file. fontconfig compares that property without regard to
//   case, so disabling /a/Font.ttf also hides /a/font.ttf.
//
// Paths handed out are canonical: links, ours or anyone's, are followed to the
// files they lead to, since the library stores real paths. Paths handed in are
// made absolute and canonical before any decision is taken on them.
//
// A batch of changes brings fontconfig up to date in this process once, at its
// end. Other programs see the change when their own fontconfig looks again.
//
// Thread-safe: calls into fontconfig are serialised across the process, and
// changes made through one registry are serialised with each other.

#include "platform/facilities/fontreg/FontRegistryError.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontRegistry {
public:
    // The scope a file is registered in. The numbers are the ones the rest of
    // the program logs and compares; the process scope never arises here,
    // since previews read font files directly.
    enum class Scope { none = 0, process = 1, persistent = 2, session = 3 };

    using RegistryError = FontRegistryError;

    // Where the registry keeps its links and its configuration.
    struct Locations {
        std::filesystem::path persistentFolder;
        // Absent when the session has no runtime folder.
        std::optional<std::filesystem::path> sessionFolder;
        std::filesystem::path configFile;
        // dpkg's lists of the files of installed packages: the system's font
        // folders it names are the package manager's (fontpaths).
        std::filesystem::path packageDatabase = "/var/lib/dpkg/info";

        // From the XDG base folders of this process's environment.
        static Locations standard();
    };

    // One face of a font file: its file and its index in the file.
    struct Face {
        std::filesystem::path file;
        int index = 0;
        std::string postScriptName; // empty when the face has none

        bool operator==(const Face&) const = default;
    };

    // One file of a batch that did not end in the wanted state, and why.
    struct FileFailure {
        std::filesystem::path file; // as handed in
        RegistryError code;
        std::string message;
    };

    struct Failure {
        RegistryError code;
        std::string message;
    };

    struct BatchResult {
        // The files (as handed in) that are now in the wanted state.
        std::vector<std::filesystem::path> succeeded;
        std::vector<FileFailure> failed;
        // A failure of the batch as a whole that names no file: fontconfig
        // could not reload after the changes were made on disk.
        std::optional<Failure> batchFailure;
    };

    explicit FontRegistry(Locations locations = Locations::standard());
    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    const Locations& locations() const;

    // The scope of a file: persistent or session when a link in our folder of
    // that scope leads to it (made by us or by hand); persistent when it lies
    // in a font folder that fontconfig scans by itself, whether disabled or
    // not; none otherwise. Throws Error<RegistryError> when fontconfig cannot
    // start.
    Scope scopeOf(const std::filesystem::path& file) const;
    // The same for several files, in their order, reading the folders once.
    std::vector<Scope> scopesOf(const std::vector<std::filesystem::path>& files) const;

    // Links every file into the folder of the scope (persistent or session).
    // A file already linked in that scope succeeds again. Refused per file: a
    // missing file, a file without faces, a protected font, a file that lies
    // in a font folder already, a file linked in the other scope.
    BatchResult registerFonts(const std::vector<std::filesystem::path>& files, Scope scope);
    // Removes the links of the scope's folder that lead to each file, after
    // checking that each is a symbolic link of ours. Refused per file: a
    // protected font, a file that lies in a font folder (it is not ours to
    // remove; disable it), a file no link of that scope leads to.
    BatchResult unregisterFonts(const std::vector<std::filesystem::path>& files, Scope scope);
    // Switches every face of the files off or on, for every fontconfig program
    // of the user, through our configuration file (written once per batch).
    // Disabling is refused for a missing file, a file without faces, a
    // protected font and a path the configuration cannot hold; enabling a file
    // that is not disabled succeeds.
    BatchResult setEnabled(const std::vector<std::filesystem::path>& files, bool enabled);

    // Listings. Every one asks fontconfig afresh and throws
    // Error<RegistryError> when it cannot answer: a failed listing is never an
    // empty one.

    // Every font file fontconfig offers, once each, in fontconfig's order.
    std::vector<std::filesystem::path> registeredFiles() const;
    // One entry per face fontconfig offers; with includeDisabled, followed by
    // the faces of registered files that are switched off.
    std::vector<Face> availableFaces(bool includeDisabled) const;
    // The files of availableFaces(), one entry per face (so a collection file
    // repeats).
    std::vector<std::filesystem::path> availableFiles(bool includeDisabled) const;
    // The registered files that are switched off, one entry per face.
    std::vector<std::filesystem::path> disabledFiles() const;
    // The PostScript names of every face offered, once each.
    std::vector<std::string> activePostScriptNames() const;
    // The file fontconfig serves for a PostScript name (compared exactly),
    // the first in its configuration's order; absent when none carries it.
    std::vector<std::filesystem::path> filesForPostScriptName(const std::string& postScriptName) const;

    // The faces in a font file (collections have several). Throws
    // Error<RegistryError> fileNotFound or notAFont.
    std::vector<Face> faces(const std::filesystem::path& file) const;

    // A system font: below a font folder of fontconfig outside the user's own
    // folders, either in a folder the user cannot write or below a font
    // folder that the system's package manager owns (whoever runs the
    // program). Writability is judged by the permission bits and the mount,
    // so that a superuser's session still treats read-only system folders as
    // protected.
    bool isProtected(const std::filesystem::path& file) const;
    // Below a font folder that fontconfig scans by itself; our own folders
    // are not font folders.
    bool isInFontFolder(const std::filesystem::path& file) const;

    // The folders fontconfig scans for fonts (with the subfolders it found),
    // canonical, our own among them. Throws fontconfigUnavailable.
    std::vector<std::filesystem::path> scannedFolders() const;

    // Brings this process's fontconfig up to date with the disk at once.
    // Throws Error<RegistryError> refreshFailed.
    void refresh() const;

    // A short English name of the error, for logs.
    static const char* describe(RegistryError code);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace glyphora
