#include "app/qt/MainContentAnswers.h"

#include "detail/FamilyEditor.h"
#include "foundation/Support.h"
#include "pairing/qt/PairingStudio.h"
#include "sidebar/SidebarCoordinator.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"

namespace glyphora {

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
