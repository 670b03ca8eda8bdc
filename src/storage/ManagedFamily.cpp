#include "storage/ManagedFamily.h"

#include "storage/Database.h"
#include "storage/ManagedFont.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace glyphora {

namespace {

// The locale-independent lower-casing of the root locale.
std::string lowercased(const std::string& text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

StorePredicate fontsOf(ObjectKey family)
{
    return StorePredicate::compare("family", StorePredicate::Operator::equal, family);
}

} // namespace

const std::string& ManagedFamily::displayName() const { return localizedName ? *localizedName : name; }

void ManagedFamily::updateSortName() { sortName = lowercased(localizedName.value_or("")) + lowercased(name); }

std::vector<SortDescriptor> ManagedFamily::sortedFontsOrder()
{
    return {{"width", false}, {"weight", true}, {"slant", true}, {"neutral", true}};
}

std::optional<ManagedFont> ManagedFamily::neutralFont(Database& database) const
{
    return database.first<ManagedFont>({fontsOf(key), {{"neutral", true}}});
}

std::vector<ManagedFont> ManagedFamily::sortedFonts(Database& database) const
{
    return database.objects<ManagedFont>({fontsOf(key), sortedFontsOrder()});
}

} // namespace glyphora
