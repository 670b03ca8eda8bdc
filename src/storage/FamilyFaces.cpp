// What a family and its faces read of each other in the store: a family's
// faces in their order, a face's siblings in that order and whether two faces
// are of one family. Apart from both records, each of which names the other.

#include "storage/Database.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"

namespace glyphora {

namespace {

StorePredicate fontsOf(ObjectKey family)
{
    return StorePredicate::compare("family", StorePredicate::Operator::equal, family);
}

} // namespace

std::optional<ManagedFont> ManagedFamily::neutralFont(Database& database) const
{
    return database.first<ManagedFont>({fontsOf(key), {{"neutral", true}}});
}

std::vector<ManagedFont> ManagedFamily::sortedFonts(Database& database) const
{
    return database.objects<ManagedFont>({fontsOf(key), sortedFontsOrder()});
}

std::optional<std::vector<ManagedFont>> ManagedFont::siblingsInFile(Database& database) const
{
    if (!bookmark)
        return std::nullopt;
    return database.objects<ManagedFont>(
        {StorePredicate::compare("bookmark", StorePredicate::Operator::equal, *bookmark),
         ManagedFamily::sortedFontsOrder()});
}

bool ManagedFont::isSameFamily(const ManagedFont& other, Database& database) const
{
    if (!family || !other.family)
        return !family && !other.family;
    if (family == other.family)
        return true;
    auto mine = database.object(family);
    auto theirs = database.object(other.family);
    return mine && theirs && mine->name == theirs->name;
}

} // namespace glyphora
