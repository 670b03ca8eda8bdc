#include "parsing/VariationExtractor.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "platform/facilities/fonts/FontFace.h"

namespace glyphora {

std::vector<FontVarAxis> VariationExtractor::variationAxes(const FontFace& font)
{
    std::vector<FontFace::VariationAxis> source;
    try {
        source = font.variationAxes();
    } catch (const Error<FontFace::VariationError>& error) {
        Support::logger().error({"Could not transform font variation axes", loggableText(font.postScriptName()), error.message()});
        return {};
    }
    std::vector<FontVarAxis> axes;
    axes.reserve(source.size());
    for (const auto& axis : source) {
        FontVarAxis::Record record;
        record.identifier = axis.tag;
        record.minimum = axis.minimum;
        record.maximum = axis.maximum;
        record.defaultValue = axis.defaultValue;
        record.name = axis.name;
        record.hidden = axis.isHidden;
        if (std::optional<FontVarAxis> made = FontVarAxis::make(record))
            axes.push_back(std::move(*made));
        else
            Support::logger().error({"Could not create font variation", record.identifier, record.minimum,
                                     record.defaultValue, record.maximum});
    }
    return axes;
}

std::vector<FontVarInstance> VariationExtractor::namedInstances(const FontFace& font)
{
    std::vector<FontFace::VariationAxis> axes;
    std::vector<FontFace::NamedInstance> source;
    try {
        axes = font.variationAxes();
        source = font.namedInstances();
    } catch (const Error<FontFace::VariationError>& error) {
        Support::logger().error({"Could not transform font variation axes", loggableText(font.postScriptName()), error.message()});
        return {};
    }
    std::vector<FontVarInstance> instances;
    instances.reserve(source.size());
    for (const auto& named : source) {
        FontVarInstance instance;
        std::optional<std::string> name = named.nameID ? font.localizedName(*named.nameID) : named.name;
        if (!name)
            name = font.name(4);
        instance.name = name.value_or(std::string());
        for (std::size_t index = 0; index < axes.size() && index < named.coordinates.size(); ++index)
            instance.values[axes[index].tag] = named.coordinates[index];
        instances.push_back(std::move(instance));
    }
    return instances;
}

FontVarInstance VariationExtractor::currentInstance(const FontFace& font)
{
    FontVarInstance instance;
    // The subfamily in the user's language, else the full name.
    std::optional<std::string> name = font.localizedName(2);
    if (!name || name->empty())
        name = font.localizedName(4);
    instance.name = name.value_or(std::string());
    try {
        for (const FontFace::VariationAxis& axis : font.variationAxes())
            instance.values[axis.tag] = axis.defaultValue;
    } catch (const Error<FontFace::VariationError>&) {
        // Logged where the axes themselves are read; the face then stands nowhere.
    }
    return instance;
}

} // namespace glyphora
