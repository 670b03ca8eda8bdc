#pragma once
// The desktop's file manager, and when neither it nor xdg-open nor Qt could
// show the folder, at once or after the file manager failed to answer, an
// alert that says so and names the folder: a reveal never ends in silence.
// Main thread only.

#include "foundation/Alerting.h"
#include "platform/facilities/desktop/qt/FileManagerReveal.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace glyphora {

class TellingReveal final : public ItemRevealing {
public:
    explicit TellingReveal(std::shared_ptr<Alerting> alerter);

    bool showItems(const std::vector<std::filesystem::path>& items) override;

private:
    static void tell(Alerting& alerter, const std::filesystem::path& folder);

    std::shared_ptr<Alerting> alerter_;
    FileManagerReveal reveal_;
};

} // namespace glyphora
