#include "storage/ManagedDirectory.h"

#include "storage/Database.h"
#include "storage/ManagedTag.h"

namespace glyphora {

bool ManagedDirectory::tagNameHasDoubleSlash(Database& database) const
{
    auto stored = database.object(tag);
    return stored && stored->name.rfind("//", 0) == 0;
}

} // namespace glyphora
