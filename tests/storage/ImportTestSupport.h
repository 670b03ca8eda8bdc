#pragma once
// Faces read from font files turned into what the importer hands the import
// store.

#include "parsing/FontDataExtractor.h"
#include "parsing/FontVarAxis.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/ManagedBookmark.h"
#include "storage/StorableFont.h"

#include <memory>
#include <string>

namespace glyphora::testing {

// The new face record of a face read from its file, with its keys, languages
// and axes, as the importer makes it.
inline StorableFont::Instance instanceOf(const FontDataExtractor& face, std::string id,
                                         std::shared_ptr<ManagedBookmark> bookmark)
{
    StorableFontProps props;
    props.postScriptName = face.postScriptName();
    props.digest = face.digest();
    props.digest2 = face.digest2();
    props.displayName = face.displayName();
    props.localizedDisplayName = face.localizedDisplayName();
    props.subFamilyName = face.subFamilyName();
    props.localizedSubFamilyName = face.localizedSubFamilyName();
    props.familyName = face.familyName();
    props.manufacturer = face.manufacturer();
    props.designer = face.designer();
    props.version = face.version();
    props.weight = face.weight();
    props.width = face.width();
    props.slant = face.slant();
    props.neutral = face.neutral();

    StorableFontRelations relations;
    relations.familyName = face.familyName();
    relations.localizedFamilyName = face.localizedFamilyName();
    relations.features = FeatureStorage::featureNames(face.info());
    relations.languages = face.languageKeys();
    for (const auto& axis : face.variationAxes())
        relations.variationAxes.push_back({axis.id, axis.name, FontVarAxis::localizedName(axis.id)});
    return StorableFont::Instance(std::move(id), std::move(bookmark), props, std::move(relations));
}

} // namespace glyphora::testing
