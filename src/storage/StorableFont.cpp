#include "storage/StorableFont.h"

namespace glyphora {

StorableFont::Instance::Instance(std::string id, std::shared_ptr<ManagedBookmark> bookmark,
                                 const StorableFontProps& props, StorableFontRelations relations)
    : bookmark(std::move(bookmark)), relations(std::move(relations))
{
    managed.id = std::move(id);
    if (this->bookmark && this->bookmark->key != 0)
        managed.bookmark = this->bookmark->key;
    managed.update(props);
}

std::vector<std::string> StorableFont::postScriptNames() const
{
    std::vector<std::string> names;
    names.reserve(instances.size());
    for (const auto& instance : instances)
        names.push_back(instance.managed.name);
    return names;
}

} // namespace glyphora
