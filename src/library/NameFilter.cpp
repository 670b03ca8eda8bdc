#include "library/NameFilter.h"

#include "foundation/TextHelpers.h"

#include <array>
#include <utility>
#include <vector>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;
using Property = NameFilter::Property;

constexpr std::array<std::pair<Property, const char*>, 8> propertyPaths{{
    {Property::name, "name"},
    {Property::displayName, "displayName"},
    {Property::localizedDisplayName, "localizedDisplayName"},
    {Property::familyName, "family.name"},
    {Property::localizedFamilyName, "family.localizedName"},
    {Property::manufacturer, "manufacturer"},
    {Property::designer, "designer"},
    {Property::notes, "notes"},
}};

const std::vector<Property> nameProperties{Property::name, Property::displayName, Property::localizedDisplayName};
const std::vector<Property> familyProperties{Property::familyName, Property::localizedFamilyName};

std::string trimmed(const std::string& text, std::string_view characters)
{
    const auto first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

StorePredicate compared(Property property, Op op, const std::string& term)
{
    return StorePredicate::compare(NameFilter::rawValue(property), op, term);
}

StorePredicate anyProperty(const std::vector<Property>& properties, Op op, const std::string& term)
{
    std::vector<StorePredicate> each;
    for (auto property : properties)
        each.push_back(compared(property, op, term));
    return StorePredicate::anyOf(std::move(each));
}

StorePredicate namesPredicate(Op op, const std::string& term)
{
    if (op != Op::containsCaseInsensitive)
        return anyProperty(nameProperties, op, term);
    // Each word in one of the three names, not necessarily the same one.
    std::vector<StorePredicate> words;
    std::size_t start = 0;
    while (start <= term.size()) {
        auto end = term.find(' ', start);
        if (end == std::string::npos)
            end = term.size();
        if (end > start)
            words.push_back(anyProperty(nameProperties, op,
                                        term.substr(start, end - start)));
        start = end + 1;
    }
    return StorePredicate::allOf(std::move(words));
}

} // namespace

std::string NameFilter::rawValue(Property property)
{
    for (const auto& [p, path] : propertyPaths)
        if (p == property)
            return path;
    return {};
}

std::optional<Property> NameFilter::property(std::string_view rawValue)
{
    for (const auto& [p, path] : propertyPaths)
        if (rawValue == path)
            return p;
    return std::nullopt;
}

std::optional<NameFilter> NameFilter::make(const std::string& text, const std::set<SearchOption>& scopes)
{
    if (text.empty())
        return std::nullopt;
    const bool opens = text.front() == '"';
    const bool closes = text.back() == '"';
    Op op = Op::containsCaseInsensitive;
    std::string term = text;
    if (opens || closes) {
        if (text == "\"")
            return std::nullopt;
        op = opens && closes ? Op::equalFolded : opens ? Op::beginsWithFolded : Op::endsWithFolded;
        term = trimmed(text, "\"");
    }

    std::vector<StorePredicate> each;
    const std::set<SearchOption> chosen = scopes.empty() ? std::set<SearchOption>{SearchOption::name} : scopes;
    for (auto scope : chosen) {
        switch (scope) {
        case SearchOption::name: each.push_back(namesPredicate(op, term)); break;
        case SearchOption::family:
            each.push_back(anyProperty(familyProperties, op, term));
            break;
        case SearchOption::manufacturer: each.push_back(compared(Property::manufacturer, op, term)); break;
        case SearchOption::designer: each.push_back(compared(Property::designer, op, term)); break;
        case SearchOption::notes: each.push_back(compared(Property::notes, op, term)); break;
        }
    }
    return NameFilter(StorePredicate::anyOf(std::move(each)));
}

StorePredicate NameFilter::exactNamePredicate(const std::string& name)
{
    // Any Unicode white space: a request may come with a no-break space or a
    // line separator at its ends.
    const std::string trimmedName = trimmingWhiteSpaceAndNewlines(name);
    return StorePredicate::compare("name", Op::equalCaseInsensitive, trimmedName) ||
           StorePredicate::compare("displayName", Op::equalCaseInsensitive, trimmedName);
}

} // namespace glyphora
