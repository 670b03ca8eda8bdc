#pragma once
// The font finder of automatic activation over the library: a repository of
// its own per call, so that any thread may use it (the font request
// listener does). A store that cannot be read gives no fonts and a warning.

#include "integration/AutoActivatable.h"
#include "storage/DatabaseConfiguration.h"

#include <functional>
#include <memory>
#include <optional>

namespace glyphora {

// Over the given store, or the default one when absent.
FontFinder storeFontFinder(std::optional<DatabaseConfiguration> configuration = std::nullopt);

// Opens the same store and keeps it open while the holder it gives lives:
// meanwhile the finder, and whatever else of the thread opens that store,
// reuse the opening. None when the store cannot be opened (the finder then
// says why).
std::function<std::shared_ptr<void>()> storeHold(std::optional<DatabaseConfiguration> configuration = std::nullopt);

} // namespace glyphora
