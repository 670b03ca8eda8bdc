#include "storage/migrations/FontDataRereader.h"

#include "foundation/Logger.h"
#include "parsing/FontDataExtractor.h"
#include "parsing/GlyphMeasurer.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

#include <exception>
#include <memory>
#include <stdexcept>

namespace glyphora {

std::optional<FontMigrator::BookmarkUpdate> FontDataRereader::entry(const ManagedBookmark& bookmark,
                                                                    const std::vector<ManagedFont>& fonts) const
{
    const Updaters& u = updaters_;
    const bool v2 = u.v2 && u.v2->needsUpdate(bookmark.id);
    const bool v4 = u.v4 && u.v4->needsUpdate(bookmark.id);
    const bool v7 = u.v7 && u.v7->needsUpdate(bookmark.id);
    const bool v8 = u.v8 && u.v8->needsUpdate(bookmark.id);
    const bool v10 = u.v10 && u.v10->needsUpdate(bookmark.id);
    const bool v17 = u.v17 != nullptr;
    if (!(v2 || v4 || v7 || v8 || v10 || v17))
        return FontMigrator::BookmarkUpdate(bookmark.id);

    std::vector<std::unique_ptr<FontDataExtractor>> faces;
    try {
        // The file is read once for all its faces: opening each face by its
        // path maps and unmaps the file every time, and unmapping on many
        // threads at once stalls them all on TLB flushes.
        const auto file = FontFace::readFile(bookmark.path);
        auto first = std::make_shared<const FontFace>(file, 0);
        const int count = first->fileFaceCount();
        faces.push_back(std::make_unique<FontDataExtractor>(std::move(first)));
        for (int index = 1; index < count; ++index)
            faces.push_back(std::make_unique<FontDataExtractor>(std::make_shared<const FontFace>(file, index)));
    } catch (const std::exception& error) {
        Logger::warning({"Could not read font file again", bookmark.path, error.what()});
        return std::nullopt;
    }

    std::vector<bool> claimed(faces.size(), false);
    std::vector<FontMigrator::Update> updates;
    for (const auto& font : fonts) {
        std::size_t index = 0;
        while (index < faces.size() && (claimed[index] || faces[index]->postScriptName() != font.name))
            ++index;
        if (index == faces.size())
            continue;
        claimed[index] = true;
        const FontDataExtractor& face = *faces[index];

        FontMigrator::Update update{font.id, {}};
        auto add = [&](FontApplier apply) { update.partials.push_back({std::move(apply)}); };
        if (v2)
            add(u.v2->applier({FeatureStorage::featureNames(face.info()), face.displayName(),
                               face.localizedDisplayName(), face.localizedFamilyName(),
                               GlyphMeasurer::xRatio(face.font()), face.manufacturer(), face.designer()}));
        if (v4)
            add(u.v4->applier({face.version()}));
        if (v7)
            add(u.v7->applier({face.languageKeys()}));
        if (v8) {
            PartialFontUpdaterV8::Data data;
            for (const auto& axis : face.variationAxes())
                data.variationAxes.push_back({axis.id, axis.name, FontVarAxis::localizedName(axis.id)});
            add(u.v8->applier(data));
        }
        if (v10)
            add(u.v10->applier({face.subFamilyName(), face.localizedSubFamilyName()}));
        if (v17)
            add(u.v17->applier({face.digest2()}));
        updates.push_back(std::move(update));
    }
    return FontMigrator::BookmarkUpdate(bookmark.id, true, std::move(updates));
}

} // namespace glyphora
