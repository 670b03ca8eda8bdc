#pragma once
// The family data a backup of the whole library carries: the user's custom
// families with their fonts, and the fonts chosen explicitly as main font of
// their family.

#include "foundation/FamilyDescriptor.h"
#include "foundation/FontDescriptor.h"

#include <memory>
#include <vector>

namespace glyphora::exchange {

class BackupFamilyExports {
public:
    virtual ~BackupFamilyExports() = default;
    virtual std::vector<FamilyDescriptor> exportCustomFamilies() = 0;
    virtual std::vector<FontDescriptor> exportExplicitPrimaryFonts() = 0;
};

// Both read from the library's stored families and primary marks on the
// calling thread's store instance.
class StoredFamilyExports final : public BackupFamilyExports {
public:
    std::vector<FamilyDescriptor> exportCustomFamilies() override;
    std::vector<FontDescriptor> exportExplicitPrimaryFonts() override;
};

} // namespace glyphora::exchange
