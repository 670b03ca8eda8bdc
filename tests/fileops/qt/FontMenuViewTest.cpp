#include "fileops/qt/FontMenuView.h"

#include "ui/menus/qt/MenuItemView.h"

#include "../FontLibraryFixture.h"
#include "qt/SaveShot.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QLabel>
#include <QWidgetAction>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using ::testing::ElementsAre;
using Kind = TagMenu::Origin::Kind;

namespace {

class FontMenuViewTest : public glyphora::testing::FontLibraryFixture {
protected:
    std::vector<std::string> responded;
    QWidget window;

    QMenu* menuFor(const MenuEntries& entries)
    {
        return makeFontMenu(entries, delegate, [this](const MenuEntry& entry) { responded.push_back(entry.action); },
                            &window);
    }
};

QStringList visibleTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

QAction* actionTitled(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The submenu of the row titled `text`, its rows made as when it opens.
QMenu* openedSubmenu(const QMenu& menu, const QString& text)
{
    QAction* row = actionTitled(menu, text);
    QMenu* submenu = row ? row->menu() : nullptr;
    if (submenu)
        emit submenu->aboutToShow();
    return submenu;
}

// A menu as it shows: laid out at its size, for a shot.
void shoot(QMenu& menu, const QString& name)
{
    menu.adjustSize();
    menu.ensurePolished();
    glyphora::testing::saveShot(menu, name);
}

} // namespace

TEST_F(FontMenuViewTest, RowsGoToTheDelegateOrTheView)
{
    installDesktopServices(*delegate);
    const auto file = bookmark("/home/me/Fonts/Sans.otf");
    const auto sans = font("sans", "Sans", file);
    QMenu* menu = menuFor(delegate->menus().menu({sans}, {Kind::single, "sans"}));
    shoot(*menu, QStringLiteral("font-menu-single"));
    EXPECT_EQ(visibleTexts(*menu).mid(0, 3), (QStringList{QStringLiteral("sans"), QStringLiteral("---"), QStringLiteral("Tags")}));

    // Copy Pathname (the Alt row) puts the path on the clipboard.
    actionTitled(*menu, QStringLiteral("Copy Pathname"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/home/me/Fonts/Sans.otf"));
    // Activation goes to the font actions; View Details to the view.
    actionTitled(*menu, QStringLiteral("Activate"))->trigger();
    EXPECT_THAT(actions->requests, ElementsAre("activate glyphora/active [sans]"));
    QMenu* info = openedSubmenu(*menu, QStringLiteral("Info"));
    ASSERT_TRUE(info);
    shoot(*info, QStringLiteral("font-menu-info"));
    info->actions().front()->trigger();
    EXPECT_THAT(responded, ElementsAre(FontCommand::showFontDetails));
    // The path row is a view of its own, as wide as the menu at least 250.
    bool pathRow = false;
    for (QAction* action : info->actions())
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            if (auto* view = dynamic_cast<MenuItemView*>(widgetAction->defaultWidget()))
                pathRow = pathRow || (view->minWidth() >= 250 && view->textField()->text().contains(QStringLiteral("Sans.otf")));
    EXPECT_TRUE(pathRow);
}

TEST_F(FontMenuViewTest, MultiFontMenuAndFamilies)
{
    std::vector<ManagedFont> fonts;
    for (int index = 0; index < 17; ++index)
        fonts.push_back(font("f" + std::to_string(index), "Family " + std::to_string(100 + index)));
    QMenu* menu = menuFor(delegate->menus().menu(fonts, {Kind::targeted, {}}));
    shoot(*menu, QStringLiteral("font-menu-multi"));
    QMenu* families = openedSubmenu(*menu, QStringLiteral("Families"));
    ASSERT_TRUE(families);
    shoot(*families, QStringLiteral("font-menu-families"));
    const QStringList texts = visibleTexts(*families);
    EXPECT_EQ(texts.front(), QStringLiteral("Edit 17 Families..."));
    EXPECT_EQ(texts.back(), QStringLiteral("+ 2 more"));
    EXPECT_FALSE(families->actions().back()->isEnabled());
}

TEST_F(FontMenuViewTest, ChangeMainPreviewSwitchesRowsWithoutClosing)
{
    std::vector<ManagedFont> faces;
    for (const char* id : {"r", "b"})
        faces.push_back(font(id, "Book"));
    QMenu* menu = menuFor(delegate->menus().menu(faces, {Kind::family, {}}));
    QMenu* family = openedSubmenu(*menu, QStringLiteral("Family"));
    ASSERT_TRUE(family);
    const QStringList before = visibleTexts(*family);
    EXPECT_EQ(before.count(QStringLiteral("Style r")), 1);
    EXPECT_TRUE(before.contains(QStringLiteral("Edit...")));

    auto* change = qobject_cast<QWidgetAction*>(family->actions().back());
    ASSERT_TRUE(change);
    auto* view = dynamic_cast<MenuItemView*>(change->defaultWidget());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->trailingLabel()->text(), QStringLiteral("Alt"));
    // The row's click: it answers false, which leaves the menu open.
    const auto click = [&] { EXPECT_FALSE(view->action()); };
    click();
    const QStringList switched = visibleTexts(*family);
    EXPECT_FALSE(switched.contains(QStringLiteral("Edit...")));
    EXPECT_TRUE(switched.contains(QStringLiteral("Reset Main Preview")));
    // The faces now show as their indented main-preview rows.
    EXPECT_EQ(switched.filter(QStringLiteral("    Style")).size(), 2);
    click();
    EXPECT_EQ(visibleTexts(*family), before);
}
