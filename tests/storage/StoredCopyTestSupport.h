#pragma once
// Stored copies of faces made directly in a scratch library: their feature
// keys, variation axes, bookmark and traits, as the import store would have
// left them.

#include "StoreTestSupport.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedVarAxis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::testing {

struct StoredCopy {
    std::vector<std::string> keys;
    int axes = 0;
    // No bookmark when absent.
    std::optional<std::string> path;
    bool isExplicit = false;
    bool isContainer = false;
    double weight = 0, slant = 0, width = 0;
    double neutral = 0;
};

// The format keys followed by `count` typographic feature keys; any key that
// is neither a format key nor a figure key counts as a feature.
inline std::vector<std::string> keysWith(std::vector<std::string> formatKeys, int count)
{
    for (int n = 1; n <= count; ++n)
        formatKeys.push_back("feature" + std::to_string(n));
    return formatKeys;
}

struct StoredCopyLibrary {
    std::shared_ptr<Database> db = scratchDatabase();
    FeatureStorage storage{FeatureRepo(db)};
    int stored = 0;

    ManagedFont store(const StoredCopy& copy)
    {
        ManagedFont font;
        font.id = "copy" + std::to_string(stored++);
        font.name = "Copy";
        font.weight = copy.weight;
        font.slant = copy.slant;
        font.width = copy.width;
        font.neutral = copy.neutral;
        db->write([&] {
            if (copy.path) {
                ManagedBookmark bookmark;
                bookmark.id = font.id;
                bookmark.path = *copy.path;
                bookmark.isImported = true;
                bookmark.isExplicit = copy.isExplicit;
                bookmark.isContainer = copy.isContainer;
                db->add(bookmark);
                font.bookmark = bookmark.key;
            }
            db->add(font);
            for (const auto& record : storage.repo().features(copy.keys))
                db->appendToList(ManagedFont::features, font.key, record.key);
            for (int n = 0; n < copy.axes; ++n) {
                const std::int64_t id = 0x61786900 + n;  // 'axi0', 'axi1'...
                auto axis = db->objectForPrimaryKey<ManagedVarAxis>(StoredValue(id));
                if (!axis) {
                    axis = ManagedVarAxis{};
                    axis->id = id;
                    axis->name = "Axis " + std::to_string(n);
                    db->add(*axis);
                }
                db->appendToList(ManagedFont::variationAxes, font.key, axis->key);
            }
        });
        return font;
    }
};

} // namespace glyphora::testing
