#pragma once
// Turns a font file into the FontItems of its faces, one per face in the
// file's order. When the file was stored before, each face is matched to its
// stored record, so that the item keeps the record's id and stored names and
// metrics; faces without a record get a fresh random id and values read from
// the face itself.
//
// The loader opens no access itself: it works on paths that are already
// accessible, or asks its bookmark accessor to open stored bookmarks for the
// length of one call. It keeps no state and may run on any thread; stored
// records are read in the calling thread's instance of its configuration.

#include "foundation/ProgressUpdatable.h"
#include "library/FontItem.h"
#include "locations/BookmarkSoftAccessing.h"
#include "platform/facilities/fonts/SystemFonts.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class Database;
class ExtendedSandboxProtector;
struct ManagedFont;

class FontLoader {
public:
    // The fontconfig pattern of the placeholder's face: the system's sans
    // serif at its lightest common weight.
    static constexpr const char* placeholderPattern = "sans-serif:weight=40";
    // The file path of the placeholder item.
    static constexpr const char* placeholderPath = "/fallback";

    // Without a configuration, stored records are read in the default one;
    // without a protector, the shared one is told about loaded files.
    explicit FontLoader(std::shared_ptr<BookmarkSoftAccessing> bookmarkAccessor,
                        std::optional<DatabaseConfiguration> config = std::nullopt,
                        std::shared_ptr<ExtendedSandboxProtector> protector = nullptr);

    const std::shared_ptr<BookmarkSoftAccessing>& bookmarkAccessor() const { return bookmarkAccessor_; }
    const std::optional<DatabaseConfiguration>& config() const { return config_; }

    // The items of every face of the file, matched to the fonts of `stored`
    // when given; none when the file yields no face (never an empty list).
    // Access to the file must already be open.
    std::optional<std::vector<FontItem>> createFontItems(const std::filesystem::path& url,
                                                         const std::optional<ManagedBookmark>& stored) const;

    // One stored file as the bookmark accessor hands it on: its path now and
    // its record.
    using File = BookmarkSoftAccessing::Files::value_type;

    // One stored file reached through the bookmark accessor; no items when
    // its record was deleted meanwhile or the file yields none.
    std::vector<FontItem> load(const File& file) const;
    // The same paired with the record's id (none when nothing loaded); the
    // progress, when given, advances by one on every path.
    std::optional<std::pair<std::string, std::vector<FontItem>>> load(const File& file,
                                                                      ProgressUpdatable* progress) const;
    // The items of many stored files by bookmark id, opened through the
    // bookmark accessor for the call; files that load nothing are absent.
    std::map<std::string, std::vector<FontItem>> load(const std::vector<ManagedBookmark>& bookmarks,
                                                      ProgressUpdatable* progress) const;

    // The item views show for a font that cannot be loaded: the system's
    // light sans serif, declaring that it covers no character, with the
    // empty id and the path "/fallback".
    FontItem placeholderItem() const;

    // The fonts that supply the characters a face lacks: the system's
    // fallback list of sans serif for the user's languages, then the sans
    // serif itself. Made once per process.
    static std::shared_ptr<const std::vector<SystemFonts::FaceLocation>> sharedCascade();

    // The calling thread's database instance of the loader's configuration.
    std::shared_ptr<Database> database() const;

private:
    // The stored record of one face among the candidates, or none (see the .cpp).
    const ManagedFont* storedRecord(const std::optional<std::string>& faceName,
                                    const std::vector<ManagedFont>& candidates,
                                    const std::vector<FontItem>& made) const;

    std::shared_ptr<BookmarkSoftAccessing> bookmarkAccessor_;
    std::optional<DatabaseConfiguration> config_;
    std::shared_ptr<ExtendedSandboxProtector> protector_;
};

} // namespace glyphora
