#include "storage/DataMigrator.h"

#include "parsing/NeutralValue.h"
#include "storage/FormatInfo.h"

namespace glyphora {

double DataMigrator::fontNeutralValue(const ManagedFont& font, FeatureStorage& featureStorage)
{
    const FormatInfo info(font, featureStorage);
    return NeutralValue::value(font.weight, font.slant, font.width, info.formatScore());
}

} // namespace glyphora
