#include "foundation/FontLanguage.h"

#include "foundation/UnicodeScalars.h"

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

} // namespace

FontLanguage::Significance FontLanguage::significance(std::string_view code,
                                                      const std::unordered_set<std::string>& codes,
                                                      bool allowInvalid)
{
    // Only "-" separates subtags; an underscore is part of a subtag.
    const std::size_t firstDash = code.find('-');
    const std::string_view language = code.substr(0, firstDash);
    if (!allowInvalid && !lengthIsOneOf(language, 2, 3))
        return Invalid{};
    if (firstDash == std::string_view::npos)
        return Significant{};

    const std::string_view rest = code.substr(firstDash + 1);
    std::string_view generic;
    const std::size_t secondDash = rest.find('-');
    if (secondDash != std::string_view::npos) {
        // language-script-region: the generic form is language-script.
        const std::string_view script = rest.substr(0, secondDash);
        const std::string_view region = rest.substr(secondDash + 1);
        if (!allowInvalid && (graphemeCount(script) != 4 || !lengthIsOneOf(region, 2, 3)))
            return Invalid{};
        generic = code.substr(0, firstDash + 1 + secondDash);
    } else if (lengthIsOneOf(rest, 2, 3)) {
        // language-region: the generic form is the language alone.
        generic = language;
    } else if (graphemeCount(rest) == 4) {
        // A script subtag is never reduced.
        return Significant{};
    } else {
        return allowInvalid ? Significance(Significant{}) : Significance(Invalid{});
    }

    if (codes.contains(std::string(generic)))
        return Redundant{std::string(generic)};
    return Significant{};
}

std::vector<std::string> FontLanguage::filterRedundant(const std::vector<std::string>& codes, bool allowInvalid)
{
    const std::unordered_set<std::string> all(codes.begin(), codes.end());
    std::unordered_set<std::string> kept;
    std::vector<std::string> result;
    for (const auto& code : codes) {
        if (!std::holds_alternative<Significant>(significance(code, all, allowInvalid)))
            continue;
        if (kept.insert(code).second)
            result.push_back(code);
    }
    return result;
}

} // namespace glyphora
