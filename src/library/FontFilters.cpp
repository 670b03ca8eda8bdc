#include "library/FontFilters.h"

#include <functional>

namespace glyphora {

namespace {

const char* const featureNames = "features.name";

void combineHash(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

StorePredicate FeatureFilter::predicate() const
{
    return isInverted ? StorePredicate::none(featureNames, StorePredicate::Operator::equal, name)
                      : StorePredicate::any(featureNames, StorePredicate::Operator::equal, name);
}

StorePredicate AnyFeatureFilter::predicate() const
{
    std::vector<StorePredicate> each;
    each.reserve(names.size());
    for (const auto& name : names)
        each.push_back(StorePredicate::any(featureNames, StorePredicate::Operator::equal, name));
    return StorePredicate::anyOf(std::move(each));
}

StorePredicate TagsFilter::predicate() const
{
    std::vector<StorePredicate> each;
    each.reserve(tags.size());
    for (const auto& tag : tags)
        each.push_back(tag.predicate());
    return StorePredicate::anyOf(std::move(each));
}

} // namespace glyphora

std::size_t std::hash<glyphora::FeatureFilter>::operator()(const glyphora::FeatureFilter& filter) const noexcept
{
    std::size_t seed = std::hash<std::string>()(filter.name);
    glyphora::combineHash(seed, std::hash<bool>()(filter.isInverted));
    return seed;
}

std::size_t std::hash<glyphora::AnyFeatureFilter>::operator()(const glyphora::AnyFeatureFilter& filter) const noexcept
{
    std::size_t seed = std::hash<std::size_t>()(filter.names.size());
    for (const auto& name : filter.names)
        glyphora::combineHash(seed, std::hash<std::string>()(name));
    return seed;
}
