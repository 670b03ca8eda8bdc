// The family list tab over a temporary library: the columns a fresh tab
// hides, the settings menu with "Group Styles" first, and regrouping that
// clears the selection and lasts beyond the tab.

#include "detail/qt/DetailFamilyListController.h"

#include "foundation/Preferences.h"
#include "platform/defaults/UserDefaults.h"
#include "library/Container.h"
#include "library/MainStorage.h"
#include "library/OutlineRepo.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "storage/Database.h"
#include "window/qt/FontTableController.h"
#include "window/qt/OutlineView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphora;

namespace {

struct FamilyListRig {
    glyphora::testing::TemporaryLibrary library;
    std::shared_ptr<Container> container = library.storage()->makeContainer(Tag::all());
    std::unique_ptr<DetailFamilyListController> tab = make();

    std::unique_ptr<DetailFamilyListController> make()
    {
        auto made = std::make_unique<DetailFamilyListController>(container, Database::open());
        made->contentView()->resize(700, 400);
        made->contentView()->show();
        made->show(DisplayConfig{});
        return made;
    }
};

TEST(FamilyListTab, FreshTabHidesTheListedColumns)
{
    Preferences::shared().storage()->remove(Preferences::detailListStyleColumns().name);
    FamilyListRig rig;
    using C = FontTableColumn;
    const auto& shown = rig.tab->table().columns();
    for (C hidden : {C::name, C::postScriptName, C::designer, C::imported, C::lastActivated, C::family, C::path,
                     C::notes})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), hidden), 0) << static_cast<int>(hidden);
    EXPECT_EQ(shown, (std::vector<C>{C::activation, C::fontVariant, C::weight, C::manufacturer, C::fontType,
                                     C::version, C::location, C::file, C::quickCollection}));
    EXPECT_TRUE(rig.tab->allowsWideContent());
    EXPECT_EQ(rig.tab->settingsButton()->toolTip(), "Adjust Columns");
    glyphora::testing::saveShot(*rig.tab->contentView(), "family-list-tab");

    // A column switched on in the menu shows in this tab and the next.
    auto menu = rig.tab->makeSettingsMenu();
    for (QAction* action : menu->actions())
        if (action->data().toString() == QString::fromStdString(std::string(rawValue(C::path))))
            action->trigger();
    EXPECT_EQ(rig.tab->table().column(C::path) >= 0, true);
    auto next = rig.make();
    EXPECT_GE(next->table().column(C::path), 0);
    Preferences::shared().storage()->remove(Preferences::detailListStyleColumns().name);
}

TEST(FamilyListTab, GroupStylesRegroupsClearsTheSelectionAndLasts)
{
    Preferences::shared().storage()->remove(Preferences::detailListStyleTableGrouping().name);
    FamilyListRig rig;
    auto menu = rig.tab->makeSettingsMenu();
    QAction* grouping = menu->actions().front();
    EXPECT_EQ(grouping->text(), "Group Styles");
    EXPECT_TRUE(grouping->isChecked());
    EXPECT_EQ(grouping->data().toString(), "detailListStyleTableGrouping");
    EXPECT_NE(rig.tab->table().repo()->grouping(), OutlineRepo::Grouping::none);

    OutlineView* view = rig.tab->table().outlineView();
    const auto fonts = rig.container->count();
    ASSERT_GT(fonts, 0u);
    const QModelIndex first = rig.tab->table().fontIndex(rig.container->managed(0).id);
    ASSERT_TRUE(first.isValid());
    view->selectionModel()->select(first, QItemSelectionModel::Select | QItemSelectionModel::Rows);

    grouping->trigger();
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::detailListStyleTableGrouping()));
    EXPECT_EQ(rig.tab->table().repo()->grouping(), OutlineRepo::Grouping::none);
    EXPECT_FALSE(rig.tab->table().outlineView()->selectionModel()->hasSelection());
    EXPECT_FALSE(rig.tab->makeSettingsMenu()->actions().front()->isChecked());
    // A new tab (as after a restart) keeps the choice.
    EXPECT_EQ(rig.make()->table().repo()->grouping(), OutlineRepo::Grouping::none);
    Preferences::shared().storage()->remove(Preferences::detailListStyleTableGrouping().name);
}

} // namespace
