#pragma once
// Brings the stored facts of fonts imported by older versions up to date:
// the imported font files whose migration level is below the level are read
// again, each only for the facts its level lacks (a file at level 16 only for
// its second digest), and their fonts and level are stored in batches of
// 4000 files, one write transaction each. The files of a batch are read in
// slices of 20, concurrently. A file that cannot be read keeps its fonts and
// its level and is tried again at the next run.

#include "foundation/ProgressUpdatable.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/migrations/FontDataRereader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct ManagedBookmark;

class FontDataMigration {
public:
    static constexpr std::size_t batchSize = 4000;
    static constexpr std::size_t sliceSize = 20;

    struct Result {
        std::size_t found = 0;      // files below the level at the start
        std::size_t stillBelow = 0; // files below the level at the end
    };

    // Without a configuration the default one is opened.
    explicit FontDataMigration(std::optional<DatabaseConfiguration> config = std::nullopt);

    // Throws when the database cannot be opened or a batch cannot be stored.
    // The progression grows by the number of files of each slice.
    Result migrate(std::int64_t level, ProgressUpdatable* progression);

    // The updaters of `all` that apply to a file last read at `migration`.
    static FontDataRereader::Updaters applicable(const FontDataRereader::Updaters& all, std::int64_t migration);
    // Consecutive pieces of at most `size` items, in order.
    static std::vector<std::vector<std::string>> pieces(const std::vector<std::string>& ids, std::size_t size);

private:
    std::optional<DatabaseConfiguration> config_;
};

} // namespace glyphora
