#include "storage/repos/VariationRepo.h"

#include "foundation/Logger.h"
#include "foundation/LoggableText.h"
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
    return loggableTag(static_cast<std::uint32_t>(id));
}

std::int64_t lineHere(SourceLocation where = SourceLocation::current()) { return where.line(); }

} // namespace

VariationRepo::VariationRepo() : db_(Database::open()) {}

VariationRepo::VariationRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

void VariationRepo::applyNamingRule(const StorableVarAxis& axis, ManagedVarAxis& record)
{
    if (axis.preferredName) {
        if (record.name == *axis.preferredName)
            return;
        Logger::info({"Updated axis name", tagText(axis.id), loggableText(record.name), loggableText(*axis.preferredName)}, logFile, "",
                     lineHere());
        record.name = *axis.preferredName;
        db_->update(record);
        cache_.update(axis.id, record);
    } else if (record.name != axis.name) {
        Logger::warning({"Axis name mismatch", tagText(axis.id), loggableText(axis.name), loggableText(record.name)}, logFile, "", lineHere());
    }
}

std::vector<ManagedVarAxis> VariationRepo::axes(const std::vector<StorableVarAxis>& axes)
{
    std::unordered_set<std::int64_t> seen;
    std::vector<StorableVarAxis> unique, missing;
    std::vector<std::int64_t> ids;
    for (const auto& axis : axes) {
        if (seen.insert(axis.id).second) {
            unique.push_back(axis);
            ids.push_back(axis.id);
        }
    }
    auto records = cache_.find(*db_, ids);
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (records[i])
            applyNamingRule(unique[i], *records[i]);
        else
            missing.push_back(unique[i]);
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
        db_->add(record);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace glyphora
