// The toolbar's Quick Collection toggle in the assembled window: it counts
// the Quick Collection live, bounces once when fonts are dropped into it on
// the toolbar's tag target, and a click shows the Quick Collection and a
// second click goes back to the list shown before.

#include "AppLibraryWorld.h"
#include "app/qt/ToolbarTagDrop.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/TagDragSinkView.h"
#include "storage/Database.h"
#include "storage/repos/TagAttachRepo.h"
#include "ui/controls/qt/ContainerCountButton.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct ToggleWorld : AppLibraryWorld {
    ToggleWorld()
        : AppLibraryWorld(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
              Preferences::shared().set(false, Preferences::collapseFamilies());
          })
    {
    }

    ContainerCountButton& toggle() const { return *factory->mainWindow()->tools().quickCollectionToggle(); }
    std::vector<Tag> shownTags() const
    {
        const auto overview = coordinator->overviewCoordinator();
        return overview && overview->overview ? overview->overview->tags() : std::vector<Tag>{};
    }
};

bool isBouncing(const QWidget& button)
{
    for (auto* animation : button.findChildren<QPropertyAnimation*>())
        if (animation->targetObject() == &button && animation->propertyName() == "pos")
            return true;
    return false;
}

} // namespace

TEST(AppQuickCollectionToggle, TheToolbarToggleCountsTheQuickCollectionLive)
{
    ToggleWorld w;
    ContainerCountButton& toggle = w.toggle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    EXPECT_TRUE(toggle.isVisible());
    EXPECT_TRUE(w.window().isAncestorOf(&toggle));
    ASSERT_TRUE(toggle.container());
    // An empty Quick Collection shows no digits.
    EXPECT_EQ(toggle.text(), QString());

    const auto fonts = w.library.fonts();
    ASSERT_GE(fonts.size(), 3u);
    {
        auto db = Database::open();
        TagAttachRepo(db).attach({{Tag::quickCollection().name(), true}}, {fonts[0], fonts[1], fonts[2]});
    }
    EXPECT_TRUE(testing::processEventsUntil([&] { return toggle.text() == QStringLiteral("3"); }))
        << toggle.text().toStdString();
    {
        auto db = Database::open();
        TagAttachRepo(db).attach({{Tag::quickCollection().name(), false}}, {fonts[0]});
    }
    EXPECT_TRUE(testing::processEventsUntil([&] { return toggle.text() == QStringLiteral("2"); }))
        << toggle.text().toStdString();
    testing::saveShot(w.factory->mainWindow()->tools(), "app-quick-collection-toggle");
}

TEST(AppQuickCollectionToggle, FontsDroppedIntoTheQuickCollectionOnTheToolbarMakeItBounceOnce)
{
    ToggleWorld w;
    ContainerCountButton& toggle = w.toggle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    TagDragSinkView* target = w.factory->toolbarDrop()->view();
    ASSERT_TRUE(target);
    // Sent events carry no drag source: stand in for a drag of this program.
    QObject dragOwner;
    target->dragSourceOf = [&dragOwner](const QDropEvent&) -> QObject* { return &dragOwner; };
    target->sink().selectTag(Tag::quickCollection());

    const auto fonts = w.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    auto data = std::make_unique<QMimeData>();
    FontItemDescriptor item;
    item.fontIDs = {fonts[0].id, fonts[1].id};
    item.primaryID = fonts[0].id;
    setFontItems(*data, {item});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    bool bounced = false;
    EXPECT_TRUE(testing::processEventsUntil([&] {
        bounced = bounced || isBouncing(toggle);
        return toggle.text() == QStringLiteral("2") && bounced;
    })) << "count " << toggle.text().toStdString() << ", bounced " << bounced;
    // Only once: later growth flashes.
    EXPECT_FALSE(toggle.attentionType.next());
    EXPECT_FALSE(toggle.attentionType.bounces());
    Preferences::shared().set(std::nullopt, Preferences::dragSinkTargetTag());
}

TEST(AppQuickCollectionToggle, AClickShowsTheQuickCollectionAndASecondGoesBack)
{
    ToggleWorld w;
    ContainerCountButton& toggle = w.toggle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !w.shownTags().empty(); }));
    const std::vector<Tag> before = w.shownTags();
    ASSERT_NE(before, std::vector<Tag>{Tag::quickCollection()});

    EXPECT_FALSE(toggle.isChecked());

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return w.shownTags() == std::vector<Tag>{Tag::quickCollection()}; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return toggle.isChecked(); })) << "on while it shows";
    testing::saveShot(w.factory->mainWindow()->tools(), "app-quick-collection-toggle-on");
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == before; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !toggle.isChecked(); })) << "off after going back";
}

} // namespace glyphora
