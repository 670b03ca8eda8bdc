// The layout features a face declares, as HarfBuzz reads them: the AAT
// feature types of 'feat' with their settings, and the feature tags of GSUB
// and GPOS. HarfBuzz checks each table before reading it, so a damaged
// table yields nothing rather than a wrong list.

#include "platform/facilities/fonts/FontFace.h"

#include "platform/facilities/fonts/FreeTypeLibrary.h"

#include FT_TRUETYPE_TABLES_H

#include "platform/facilities/fonts/HarfBuzzTables.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace glyphora {

namespace {

std::optional<std::string> nameOf(const FontFace& font, hb_ot_name_id_t id)
{
    if (id == HB_OT_NAME_ID_INVALID || id > 0xFFFF)
        return std::nullopt;
    return font.localizedName(static_cast<std::uint16_t>(id));
}

} // namespace

std::vector<FontFace::AATFeatureDescription> FontFace::aatFeatures() const
{
    FT_Face face = FontFaceNative::face(*this);
    std::vector<AATFeatureDescription> features;
    if (!FT_IS_SFNT(face))
        return features;
    HarfBuzzFace hbFace = harfBuzzFace(face);

    // The counts come from a table HarfBuzz has checked against its length.
    unsigned typeCount = hb_aat_layout_get_feature_types(hbFace.get(), 0, nullptr, nullptr);
    std::vector<hb_aat_layout_feature_type_t> types(typeCount);
    hb_aat_layout_get_feature_types(hbFace.get(), 0, &typeCount, types.data());
    types.resize(typeCount);

    features.reserve(types.size());
    for (hb_aat_layout_feature_type_t type : types) {
        AATFeatureDescription feature;
        feature.type = static_cast<std::uint16_t>(type);
        feature.name = nameOf(*this, hb_aat_layout_feature_type_get_name_id(hbFace.get(), type));

        unsigned defaultIndex = HB_AAT_LAYOUT_NO_SELECTOR_INDEX;
        unsigned settingCount =
            hb_aat_layout_feature_type_get_selector_infos(hbFace.get(), type, 0, nullptr, nullptr, &defaultIndex);
        std::vector<hb_aat_layout_feature_selector_info_t> infos(settingCount);
        hb_aat_layout_feature_type_get_selector_infos(hbFace.get(), type, 0, &settingCount, infos.data(), nullptr);
        infos.resize(settingCount);

        // HarfBuzz names a default only for exclusive features.
        feature.isExclusive = defaultIndex != HB_AAT_LAYOUT_NO_SELECTOR_INDEX;
        feature.settings.reserve(infos.size());
        for (unsigned index = 0; index < infos.size(); ++index) {
            AATFeatureSetting setting;
            setting.selector = static_cast<std::uint16_t>(infos[index].enable);
            setting.name = nameOf(*this, infos[index].name_id);
            setting.isDefault = feature.isExclusive && index == defaultIndex;
            feature.settings.push_back(std::move(setting));
        }
        features.push_back(std::move(feature));
    }
    return features;
}

std::vector<FontFace::OpenTypeFeatureDescription> FontFace::openTypeFeatures() const
{
    FT_Face face = FontFaceNative::face(*this);
    std::vector<OpenTypeFeatureDescription> features;
    if (!FT_IS_SFNT(face))
        return features;
    HarfBuzzFace hbFace = harfBuzzFace(face);

    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        unsigned count = hb_ot_layout_table_get_feature_tags(hbFace.get(), table, 0, nullptr, nullptr);
        std::vector<hb_tag_t> tags(count);
        hb_ot_layout_table_get_feature_tags(hbFace.get(), table, 0, &count, tags.data());
        tags.resize(count);
        for (unsigned index = 0; index < tags.size(); ++index) {
            const bool known = std::any_of(features.begin(), features.end(),
                                           [&](const OpenTypeFeatureDescription& f) { return f.tag == tags[index]; });
            if (known)
                continue;
            OpenTypeFeatureDescription feature;
            feature.tag = tags[index];
            hb_ot_name_id_t label = HB_OT_NAME_ID_INVALID;
            if (hb_ot_layout_feature_get_name_ids(hbFace.get(), table, index, &label, nullptr, nullptr, nullptr,
                                                  nullptr))
                feature.name = nameOf(*this, label);
            features.push_back(std::move(feature));
        }
    }
    return features;
}

} // namespace glyphora
