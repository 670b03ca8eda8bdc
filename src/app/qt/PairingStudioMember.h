#pragma once
// The coordinator's pairing studio member on the desktop: the font window
// member that owns the program's one PairingStudio.

#include "app/CoordinatorMembers.h"
#include "pairing/qt/PairingStudio.h"

#include <memory>

namespace glyphora {

struct PairingStudioMember : FontWindowMember {
    std::unique_ptr<PairingStudio> studio;
};

} // namespace glyphora
