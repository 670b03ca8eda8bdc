#pragma once
// The store of text layouts for one owner of a text preview (the detail
// pane's text tab, a pairing studio). It knows the built-in layouts and the
// user's custom layouts, one text file each in $XDG_DATA_HOME/glyphora/layouts
// (the form of TextLayoutExporter), and reads the owner's current layout name
// from a preference. A file named like a built-in layout ("_glBook.txt")
// customises that layout: lookups give it the built-in identity, the menu does
// not list it among the user's own, and removing it brings the original back.
//
// Layout names become one path component (no "/", no NUL, no leading dot).
// Saving writes a temporary file, syncs and renames it, so a failed write
// keeps the old file; each save first archives the old content (at most every
// ten minutes, see TextLayoutVersions). Files are read as UTF-8 (a BOM is
// allowed, invalid bytes become U+FFFD); a file that holds no layout shows
// the fallback block under its name. Removal moves the file to the Trash and
// then drops its history.
//
// Main thread only; all file work is synchronous. Failures are thrown as the
// platform's Error<...> (Trash, TextLayoutVersions) or Error<LayoutError>.

#include "foundation/Preferences.h"
#include "preview/TextLayout.h"
#include "preview/TextLayoutSaver.h"
#include "preview/TextLayoutVersions.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TextLayoutProvider : public TextLayoutSaver {
public:
    using Versions = TextLayoutVersions;

    enum class LayoutError { folderUnavailable, writeFailed, moveFailed, nameTaken, invalidName };

    struct Options {
        // The layouts folder; empty means $XDG_DATA_HOME/glyphora/layouts.
        std::filesystem::path folder;
        // The clock of the version history.
        std::function<std::chrono::system_clock::time_point()> now;
        // Moves a file to the Trash; empty means the home trash.
        std::function<void(const std::filesystem::path&)> trash;
    };

    // `prefs` outlives the provider.
    TextLayoutProvider(Preferences& prefs, const Preferences::Key<std::string>& storageKey, Options options = {});

    // One block "Could not parse layout", centred, no paragraph spacing.
    const TextLayout& fallback() const;

    std::optional<TextLayout> layoutFor(const TextLayout::ID& id) const;
    TextLayout currentLayout() const;
    std::optional<TextLayout> find(const TextLayout::ID& id) const;
    // Re-reads the folder; the user's own layouts (no customised built-ins).
    std::vector<TextLayout> availableLayouts();
    std::vector<TextLayout> parseCustomLayouts() const;
    std::optional<TextLayout> readCustomLayout(const std::filesystem::path& file) const;
    void reloadCustomLayouts(const TextLayout& layout);
    // Creates the folder when missing; throws LayoutError::folderUnavailable.
    std::filesystem::path layoutsDirectory() const;
    std::filesystem::path revealURL(const std::optional<TextLayout::ID>& id) const;

    static std::optional<TextLayout> builtInLayout(const std::string& name);
    void save(const TextLayout& layout) override;
    TextLayout duplicate(const TextLayout& layout);
    TextLayout createLayout();
    std::optional<Versions> versions(const TextLayout::ID& id) const;
    void revert(const TextLayout::ID& id, const Versions::Version& version);
    void removeVersions(const TextLayout::ID& id);
    void remove(const TextLayout::ID& id);
    // Gives one of the user's layouts another name (trimmed of white space):
    // its file and its history move, and the owner's remembered layout
    // follows. Returns the new ID. Throws LayoutError::invalidName for an
    // empty name, nameTaken when a layout or a built-in layout already has
    // it (no file is replaced), moveFailed when the file cannot move.
    TextLayout::ID rename(const TextLayout::ID& id, const std::string& newName);
    // Gives files named like a built-in layout without its leading underscore
    // ("glBook.txt") the built-in name.
    void migrateLayoutPresets();

    const std::vector<TextLayout>& customLayouts() const { return customLayouts_; }
    // The preference that remembers the owner's current layout.
    const Preferences::Key<std::string>& storageKey() const { return storageKey_; }

    // A layout name as one safe file name component (without ".txt").
    static std::string fileComponent(const std::string& name);
    // Largest layout file read; larger files are skipped as unreadable.
    static constexpr std::uintmax_t kMaxLayoutFileBytes = 8 << 20;

private:
    std::filesystem::path fileFor(const std::string& name) const;
    // Writes a new file with O_EXCL; false when the name is taken.
    bool createExclusive(const std::filesystem::path& file, const std::string& text) const;
    TextLayout createUnique(const std::string& baseName, const std::string& copySuffix, bool skipFirst,
                            const std::vector<TextBlock>& blocks);

    Preferences& prefs_;
    const Preferences::Key<std::string>& storageKey_;
    Options options_;
    std::vector<TextLayout> customLayouts_;
};

// Reads bytes as UTF-8 text: a leading BOM is dropped, invalid sequences
// become U+FFFD.
std::string decodeLayoutText(std::string_view bytes);

} // namespace glyphora
