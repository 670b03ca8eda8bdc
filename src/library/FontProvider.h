#pragma once
// Turns stored fonts into FontItems for every list, preview and detail view,
// keeping each item in the shared font cache: a synchronous lookup of one
// font, a synchronous lookup of the faces of a font's file, and a preload of
// many fonts whose file work runs on the newest-first "fontProvider" work
// stack and whose answer comes back on the main queue.
//
// Loading a file loads all of its faces, so that the other faces of a file
// are answered from the cache. Every operation is called on the main thread
// with stored fonts read there; the worker reads the bookmarks again in its
// own database instance and posts its items to the main queue, where the
// cache is written; it never waits for the main thread.

#include "foundation/StackController.h"
#include "library/FontCache.h"
#include "library/FontItemConverter.h"
#include "library/FontLoader.h"

#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class FontProvider : public FontItemConverter {
public:
    // Without a stack, preloads run on the process's "fontProvider" stack.
    FontProvider(FontLoader loader, std::shared_ptr<FontCache> cache, StackController* stack = nullptr);

    const FontLoader& loader() const { return loader_; }
    const std::shared_ptr<FontCache>& cache() const { return cache_; }

    std::optional<FontItem> getFontItem(const ManagedFont& font) override;
    // The items of the font's file: the cached items of all stored fonts of
    // that file (the font included), else every face of the file, loaded.
    std::vector<FontItem> getFontItems(const ManagedFont& font);
    // The fonts must be valid stored records of the main thread. The
    // completion runs once, on the main queue, with the items loaded for
    // the fonts that were not cached followed by those that were, each face
    // once; fonts that cannot be loaded are absent.
    void preload(const std::vector<ManagedFont>& fonts, Completion then) override;
    // The item views show for a font that cannot be loaded; made once and
    // then served from the cache under the empty id.
    FontItem placeholderFontItem();

private:
    // The cached item of the record, with the record's names and metrics when
    // they changed since (the cache keeps the new ones).
    FontItem current(FontItem cached, const ManagedFont& font);
    // The items of every face of every file that could be opened, each file's
    // faces together and in its order. Never fails.
    static std::vector<FontItem> loadFiles(const FontLoader& loader, const std::vector<ManagedBookmark>& bookmarks);

    FontLoader loader_;
    std::shared_ptr<FontCache> cache_;
    StackController* stack_;
};

} // namespace glyphora
