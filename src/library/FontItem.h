#pragma once
// One font face ready to be drawn: what every list, preview and detail view
// works on. It carries the face handle, the descriptor the loader made for
// it, the file it came from, and the names and vertical metrics that lists
// and previews lay out with, computed once when the item is made.
//
// Items never change after construction; copies share the face. Two items
// are equal exactly when their ids are.
//
// A face handle may be used by one thread at a time: read it through
// withFont(), which holds the item's lock (shared by its copies).

#include "platform/facilities/fonts/SystemFonts.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class FontDataExtractor;
class FontFace;
struct ManagedFont;

class FontItem {
public:
    // The point size at which the loader makes every face.
    static constexpr double pointSize = 10;

    // How the face is to be drawn: which face of which file, the fonts that
    // supply characters it lacks, and whether it declares that it covers no
    // character at all (the placeholder).
    struct Descriptor {
        std::filesystem::path file;
        int faceIndex = 0;
        // The face's PostScript name; none when the face names none.
        std::optional<std::string> name;
        // Shared by every face the loader makes.
        std::shared_ptr<const std::vector<SystemFonts::FaceLocation>> cascade;
        bool hasEmptyCharacterSet = false;
    };

    // Names and metrics; the metrics are fractions of the point size
    // (multiply by a size to get the metric at that size).
    struct CachedFontProps {
        std::string postScriptName;
        std::string displayName;
        // Absent when the face has none; never filled from displayName.
        std::optional<std::string> localizedDisplayName;
        double ascender = 0;
        double capHeight = 0;
        double xHeight = 0;
        double xRatio = 0;
        // Below the baseline, as a positive number.
        double descender = 0;

        bool operator==(const CachedFontProps&) const = default;

        // Read from the face; the stored record of a face holds the same
        // values, read by the same rules at import.
        static CachedFontProps fromExtractor(const FontDataExtractor& extractor);
        // Copied from the stored record, without opening any table. The
        // record must be valid.
        static CachedFontProps fromManagedFont(const ManagedFont& font);
    };

    // `font` may be null only for a placeholder made without any installed font.
    FontItem(std::string id, std::shared_ptr<const FontFace> font, Descriptor descriptor, std::filesystem::path url,
             CachedFontProps cached);

    const std::string& id() const { return id_; }
    const Descriptor& descriptor() const { return descriptor_; }
    const std::filesystem::path& url() const { return url_; }
    const CachedFontProps& cached() const { return cached_; }
    bool hasFont() const { return font_ != nullptr; }
    // The same face (sharing its lock) with other names and metrics: those of
    // a record changed since the item was made.
    FontItem withCached(CachedFontProps cached) const
    {
        FontItem copy = *this;
        copy.cached_ = std::move(cached);
        return copy;
    }

    // Runs `read` with the face under the item's lock and returns its result.
    // The item must have a font.
    template <typename F>
    auto withFont(F&& read) const
    {
        std::lock_guard hold(*lock_);
        return read(static_cast<const FontFace&>(*font_));
    }

    // Whether the face has a glyph for every Unicode scalar of the UTF-8
    // text (true for the empty text). A placeholder covers nothing.
    bool covers(std::string_view text) const;

    friend bool operator==(const FontItem& a, const FontItem& b) { return a.id_ == b.id_; }

private:
    std::string id_;
    std::shared_ptr<const FontFace> font_;
    std::shared_ptr<std::mutex> lock_ = std::make_shared<std::mutex>();
    Descriptor descriptor_;
    std::filesystem::path url_;
    CachedFontProps cached_;
};

} // namespace glyphora
