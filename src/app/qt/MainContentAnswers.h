#pragma once
// What the main content's menu items that reach past the window do, for the
// desktop factory that assembles it: a new tag (the sidebar opens first), the
// Quick Collection's toggle and clearing, the family editor and the pairing
// studio for the given fonts or the window's target fonts. Main thread only.

#include "app/qt/DesktopCoordinatorFactory.h"
#include "window/MainContentActions.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class DesktopCoordinatorFactory::MainContentAnswers final : public MainContentDelegate {
public:
    // `factory` owns the answers and unsets them before it goes.
    explicit MainContentAnswers(DesktopCoordinatorFactory& factory) : factory_(factory) {}

    void newTag() override;
    void toggleQuickCollection() override;
    void clearQuickCollection() override;
    void editFamilies(const std::optional<std::vector<std::string>>& fontIDs) override;
    void pairFonts(const std::optional<FontPairingRequest>& request) override;

private:
    std::vector<std::string> targetIDs() const;

    DesktopCoordinatorFactory& factory_;
};

} // namespace glyphora
