// What the main content's menu items that reach past the window do, for the
// desktop factory that assembles it: a new tag (the sidebar opens first), the
// Quick Collection's toggle and clearing, the family editor and the pairing
// studio for the given fonts or the window's target fonts. Main thread only.

#include "app/qt/DesktopCoordinatorFactory.h"
#include "detail/FamilyEditor.h"
#include "foundation/Support.h"
#include "pairing/qt/PairingStudio.h"
#include "sidebar/SidebarCoordinator.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "window/MainContentActions.h"

#include <memory>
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

std::unique_ptr<MainContentDelegate> DesktopCoordinatorFactory::makeContentAnswers()
{
    return std::make_unique<MainContentAnswers>(*this);
}

void DesktopCoordinatorFactory::MainContentAnswers::newTag()
{
    if (!factory_.mainWindow_)
        return;
    // The name field lives in the sidebar: open it first, then start naming.
    QPointer<SidebarPane> pane = factory_.sidebarPane_;
    factory_.mainWindow_->splitViewController().view().expandSidebar(std::nullopt, [pane] {
        if (pane)
            pane->controller().commands().perform("onCreateTag", {});
    });
}

void DesktopCoordinatorFactory::MainContentAnswers::toggleQuickCollection()
{
    if (factory_.sidebarBridge_)
        factory_.sidebarBridge_->toggleQuickCollection();
}

void DesktopCoordinatorFactory::MainContentAnswers::clearQuickCollection()
{
    if (auto sidebar = factory_.sidebar_.lock())
        sidebar->clear(Tag::quickCollection());
}

void DesktopCoordinatorFactory::MainContentAnswers::editFamilies(const std::optional<std::vector<std::string>>& fontIDs)
{
    Support::logger().info({"Edit families"});
    if (factory_.familyEditor_)
        factory_.familyEditor_->show(fontIDs ? *fontIDs : targetIDs());
}

void DesktopCoordinatorFactory::MainContentAnswers::pairFonts(const std::optional<FontPairingRequest>& request)
{
    PairingStudio* studio = factory_.pairingStudio();
    if (!studio)
        return;
    const std::vector<std::string> ids = request ? request->fontIDs : targetIDs();
    // No font to pair: no empty window.
    if (ids.empty())
        return;
    studio->show(ids, ids.front(), factory_.toolbarDisplayConfig());
}

std::vector<std::string> DesktopCoordinatorFactory::MainContentAnswers::targetIDs() const
{
    std::vector<std::string> ids;
    if (factory_.targetFonts_)
        for (const ManagedFont& font : factory_.targetFonts_->fonts())
            ids.push_back(font.id);
    return ids;
}
} // namespace glyphora
