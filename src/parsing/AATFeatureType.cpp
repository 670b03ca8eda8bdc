#include "parsing/AATFeatureType.h"

namespace glyphora {

AATFeatureType::AATFeatureType(std::string name, std::int64_t featureType, bool isExclusive,
                               std::vector<Enumerator> enumerators, bool anyNumberIsAlternate)
    : name_(std::move(name)),
      featureType_(featureType),
      isExclusive_(isExclusive),
      enumerators_(std::move(enumerators)),
      anyNumberIsAlternate_(anyNumberIsAlternate)
{
}

std::vector<AATSelector> AATFeatureType::allCases() const
{
    std::vector<AATSelector> cases;
    cases.reserve(enumerators_.size());
    for (const Enumerator& enumerator : enumerators_)
        cases.push_back(AATSelector(this, enumerator.number, &enumerator));
    return cases;
}

std::optional<AATSelector> AATFeatureType::selector(std::int64_t number) const
{
    for (const Enumerator& enumerator : enumerators_)
        if (enumerator.number == number)
            return AATSelector(this, number, &enumerator);
    if (anyNumberIsAlternate_)
        return AATSelector(this, number, nullptr);
    return std::nullopt;
}

std::string AATSelector::name() const
{
    if (enumerator_)
        return enumerator_->name;
    return "Alternates(" + std::to_string(number_) + ")";
}

std::optional<OTFeature> AATSelector::openTypeFeature() const noexcept
{
    return enumerator_ ? enumerator_->openTypeFeature : std::nullopt;
}

bool AATSelector::isListed() const noexcept
{
    return enumerator_ ? enumerator_->isListed : true;
}

std::optional<std::string> AATSelector::customName() const
{
    if (enumerator_)
        return std::nullopt;
    return "Alternates " + std::to_string(number_);
}

} // namespace glyphora
