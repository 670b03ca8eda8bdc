#include "foundation/FontLanguage.h"

#include "foundation/UnicodeScalars.h"

#include <algorithm>

namespace glyphora {

StorePredicate FontLanguage::predicate() const
{
    return StorePredicate::any("languages.name", StorePredicate::Operator::equal, code);
}

namespace {

// Lengths are counted in user-perceived characters.
bool lengthIsOneOf(std::string_view part, std::size_t a, std::size_t b)
{
    const std::size_t length = graphemeCount(part);
    return length == a || length == b;
}

// The verdict on a code, with `contains` telling whether the font's list holds a code.
template <typename Contains>
FontLanguage::Significance verdict(std::string_view code, const Contains& contains, bool allowInvalid)
{
    using Significance = FontLanguage::Significance;
    // Only "-" separates subtags; an underscore is part of a subtag.
    const std::size_t firstDash = code.find('-');
    const std::string_view language = code.substr(0, firstDash);
    if (!allowInvalid && !lengthIsOneOf(language, 2, 3))
        return FontLanguage::Invalid{};
    if (firstDash == std::string_view::npos)
        return FontLanguage::Significant{};

    const std::string_view rest = code.substr(firstDash + 1);
    std::string_view generic;
    const std::size_t secondDash = rest.find('-');
    if (secondDash != std::string_view::npos) {
        // language-script-region: the generic form is language-script.
        const std::string_view script = rest.substr(0, secondDash);
        const std::string_view region = rest.substr(secondDash + 1);
        if (!allowInvalid && (graphemeCount(script) != 4 || !lengthIsOneOf(region, 2, 3)))
            return FontLanguage::Invalid{};
        generic = code.substr(0, firstDash + 1 + secondDash);
    } else if (lengthIsOneOf(rest, 2, 3)) {
        // language-region: the generic form is the language alone.
        generic = language;
    } else if (graphemeCount(rest) == 4) {
        // A script subtag is never reduced.
        return FontLanguage::Significant{};
    } else {
        return allowInvalid ? Significance(FontLanguage::Significant{}) : Significance(FontLanguage::Invalid{});
    }

    if (contains(generic))
        return FontLanguage::Redundant{std::string(generic)};
    return FontLanguage::Significant{};
}

} // namespace

FontLanguage::Significance FontLanguage::significance(std::string_view code,
                                                      const std::unordered_set<std::string>& codes,
                                                      bool allowInvalid)
{
    return verdict(code, [&](std::string_view generic) { return codes.contains(std::string(generic)); }, allowInvalid);
}

std::vector<std::string> FontLanguage::filterRedundant(const std::vector<std::string>& codes, bool allowInvalid)
{
    // Views into the list, sorted for lookups: a font lists dozens of codes
    // and every face of an import goes through here.
    std::vector<std::string_view> all(codes.begin(), codes.end());
    std::sort(all.begin(), all.end());
    auto contains = [&](std::string_view generic) { return std::binary_search(all.begin(), all.end(), generic); };
    std::unordered_set<std::string_view> kept;
    kept.reserve(codes.size());
    std::vector<std::string> result;
    for (const auto& code : codes) {
        if (!std::holds_alternative<Significant>(verdict(code, contains, allowInvalid)))
            continue;
        if (kept.insert(code).second)
            result.push_back(code);
    }
    return result;
}

} // namespace glyphora
