#pragma once
// The library's backup document: every stored tag usable by the user with its
// fonts, the custom families, the explicit main fonts, the linked folders'
// paths and the fonts' notes (a full backup, for an empty tag list), or the
// given tags alone with the four other lists present and empty. Runs on the
// calling thread over that thread's store instances; a store that cannot be
// opened fails the backup, family data that cannot be read is left empty.

#include "exchange/BackupFamilyExports.h"
#include "library/Tag.h"
#include "library/TagBackup.h"

#include <memory>
#include <vector>

namespace glyphora::exchange {

class StorageBackup final : public BackupDataProviding {
public:
    explicit StorageBackup(std::vector<Tag> tags = {},
                           std::shared_ptr<BackupFamilyExports> families = std::make_shared<StoredFamilyExports>());

    TagBackup backup() override;

private:
    std::vector<Tag> tags_;
    std::shared_ptr<BackupFamilyExports> families_;
};

} // namespace glyphora::exchange
