#pragma once
// The sync state of the remote catalogue's source, as its location's marker
// file keeps it: the preferred format, whether fonts for other languages are
// included, the state of each synced family, and the last sync of the older
// layout when the location was migrated from it.
//
// Decoding is strict about the keys the format requires and their types and
// ignores unknown keys; marker files are outside input.

#include "locations/RemoteState.h"
#include "storage/StoredObject.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace glyphora {

class GoogleSourceState final : public RemoteState {
public:
    // "full", "static", "variable" ("static" is a C++ keyword, hence static_).
    enum class ItemFormat { full, static_, variable };

    enum class DecodingError { malformed };

    struct ItemState {
        Date updated;
        std::string version;
        ItemFormat format = ItemFormat::full;
        bool operator==(const ItemState&) const = default;
    };

    ItemFormat preferredFormat = ItemFormat::full;
    // An absent or null key reads as true.
    bool includeForeign = true;
    std::map<std::string, ItemState> items;
    // Left out of the JSON when absent.
    std::optional<Date> legacySync;

    bool operator==(const GoogleSourceState& other) const
    {
        return preferredFormat == other.preferredFormat && includeForeign == other.includeForeign &&
               items == other.items && legacySync == other.legacySync;
    }

    nlohmann::json encoded() const override;
    // Throws Error<DecodingError> naming what is missing or of the wrong type.
    static GoogleSourceState decode(const nlohmann::json& json);

    static const char* rawValue(ItemFormat format);
    static std::optional<ItemFormat> itemFormat(std::string_view rawValue);
};

} // namespace glyphora
