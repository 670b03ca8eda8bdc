#include "foundation/AnyEncodable.h"

#include <cmath>

namespace glyphora {

namespace {

AnyEncodable number(double d)
{
    // Whole when (d >= 0 or d == ceil(d)) and (d <= 0 or d == floor(d)). NaN
    // and the infinities pass that test but have no integer value, and neither
    // has a whole number outside 64 bits: those stay reals.
    const bool whole = (!(d < 0) || d == std::ceil(d)) && (!(d > 0) || d == std::floor(d));
    if (whole && std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return AnyEncodable(static_cast<std::int64_t>(d));
    return AnyEncodable(d);
}

} // namespace

std::optional<AnyEncodable> encodable(const DefaultsValue& value)
{
    switch (value.kind()) {
    case DefaultsValue::Kind::string:
        return AnyEncodable(*value.string());
    case DefaultsValue::Kind::integer:
        return AnyEncodable(*value.integer());
    case DefaultsValue::Kind::real:
        return number(*value.real());
    case DefaultsValue::Kind::boolean:
        return AnyEncodable(std::int64_t(*value.boolean() ? 1 : 0));
    case DefaultsValue::Kind::date:
        return AnyEncodable(*value.date());
    case DefaultsValue::Kind::data:
    case DefaultsValue::Kind::array:
    case DefaultsValue::Kind::dictionary:
        break;
    }
    return std::nullopt;
}

} // namespace glyphora
