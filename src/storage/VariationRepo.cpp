#include "storage/VariationRepo.h"

#include "foundation/Logger.h"
#include "foundation/SourceLocation.h"
#include "foundation/TextHelpers.h"
#include "storage/Database.h"

#include <unordered_set>

namespace glyphora {

namespace {

constexpr std::string_view logFile = "Storage/VariationRepo";

// The tag as text for the log; none for an id beyond 32 bits or a byte of 0x80 or above.
std::optional<std::string> tagText(std::int64_t id)
{
    if (id < 0 || id > 0xFFFFFFFFLL)
        return std::nullopt;
    return stringFromFourCharCode(static_cast<std::uint32_t>(id));
}

std::int64_t lineHere(SourceLocation where = SourceLocation::current()) { return where.line(); }

} // namespace

VariationRepo::VariationRepo() : realm_(Database::open()) {}

VariationRepo::VariationRepo(std::shared_ptr<Database> realm) : realm_(std::move(realm)) {}

std::optional<ManagedVarAxis> VariationRepo::cached(std::int64_t id)
{
    if (auto found = cache_.find(id); found != cache_.end() && realm_->isValid<ManagedVarAxis>(found->second.key))
        return found->second;
    auto stored = realm_->objectForPrimaryKey<ManagedVarAxis>(id);
    if (stored)
        cache_[id] = *stored;
    return stored;
}

void VariationRepo::applyNamingRule(const StorableVarAxis& axis, ManagedVarAxis& record)
{
    if (axis.preferredName) {
        if (record.name == *axis.preferredName)
            return;
        Logger::info({"Updated axis name", tagText(axis.id), record.name, *axis.preferredName}, logFile, "",
                     lineHere());
        record.name = *axis.preferredName;
        realm_->update(record);
        cache_[axis.id] = record;
    } else if (record.name != axis.name) {
        Logger::warning({"Axis name mismatch", tagText(axis.id), axis.name, record.name}, logFile, "", lineHere());
    }
}

std::vector<ManagedVarAxis> VariationRepo::axes(const std::vector<StorableVarAxis>& axes)
{
    std::unordered_set<std::int64_t> seen;
    std::vector<std::optional<ManagedVarAxis>> records;
    std::vector<StorableVarAxis> missing;
    for (const auto& axis : axes) {
        if (!seen.insert(axis.id).second)
            continue;
        auto record = cached(axis.id);
        if (record)
            applyNamingRule(axis, *record);
        else
            missing.push_back(axis);
        records.push_back(std::move(record));
    }
    auto created = add(missing);
    std::vector<ManagedVarAxis> result;
    result.reserve(records.size());
    auto next = created.begin();
    for (auto& record : records)
        result.push_back(record ? std::move(*record) : std::move(*next++));
    return result;
}

std::vector<ManagedVarAxis> VariationRepo::add(const std::vector<StorableVarAxis>& axes)
{
    std::vector<ManagedVarAxis> records;
    records.reserve(axes.size());
    for (const auto& axis : axes) {
        ManagedVarAxis record;
        record.id = axis.id;
        record.name = axis.preferredName.value_or(axis.name);
        realm_->add(record);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace glyphora
