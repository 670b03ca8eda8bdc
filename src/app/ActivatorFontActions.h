#pragma once
// The font lists' activation switches over the program's activator. A
// request is handed on at once; its result is logged (failures and
// conflicts as errors) on whichever thread the registry reports. Fonts
// whose names are served by other active files are left out rather than
// replacing those files.

#include "activation/Activating.h"
#include "window/FontActing.h"

#include <memory>

namespace glyphora {

class ActivatorFontActions final : public FontActing {
public:
    explicit ActivatorFontActions(std::shared_ptr<Activating> activator) : activator_(std::move(activator)) {}

    void setActivation(const std::vector<ManagedFont>& fonts, bool on, bool temporarily) override;

private:
    std::shared_ptr<Activating> activator_;
};

} // namespace glyphora
