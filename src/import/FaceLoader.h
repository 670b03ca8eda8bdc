#pragma once
// Turns a font file into one item per face, each with its face handle, its
// data extractor and the metrics the font list caches, and with the id of the
// stored font it stands for. The importer reads new and changed files through
// it; the importer's tests put a loader of their own in its place.

#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "storage/ManagedFont.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontFace;

class FaceLoader {
public:
    struct Item {
        // The stored font's id for a face matched with one, else a new id.
        std::string id;
        std::shared_ptr<const FontFace> font;
        // Reads the face; used by one thread at a time.
        std::shared_ptr<FontDataExtractor> extractor;
        // The names and metrics, read as the font list's items read them, so
        // that the stored values and those of a freshly loaded item agree.
        FontItem::CachedFontProps cached;
    };

    // A face, or the whole file, that could not be read.
    struct Failure {
        // The face's index in the file; none when the file as a whole failed.
        std::optional<int> face;
        // What went wrong, without the file's path.
        std::string reason;
    };

    virtual ~FaceLoader() = default;

    // One item per face of the file, in face order; empty when the file
    // cannot be read as a font. Faces that cannot be opened (a collection cut
    // short) are left out, each added to `failures` when it is given; a file
    // of which no face can be read adds one failure naming no face. With the
    // stored fonts of the file's bookmark, each face takes the id of a stored
    // font of its PostScript name, each stored font at most once, in their
    // order; the other faces get new ids. Never throws; safe to call on
    // several threads at once.
    virtual std::vector<Item> createFontItems(const std::filesystem::path& url,
                                              const std::vector<ManagedFont>* stored = nullptr,
                                              std::vector<Failure>* failures = nullptr) const;
};

} // namespace glyphora
