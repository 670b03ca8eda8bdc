#include "settings/qt/GeneralSettingsController.h"

#include "platform/facilities/desktop/LoginItem.h"
#include "settings/qt/SettingsRow.h"
#include "ui/controls/qt/Dropdown.h"
#include "ui/theme/ThemeManager.h"

#include "FixedAppearanceSource.h"
#include "SettingsTestSupport.h"
#include "qt/SaveShot.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

class GeneralSettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<Preferences> prefs = freshPreferences();
    std::shared_ptr<ThemeManager> themes =
        ThemeManager::make(*prefs, std::make_shared<FixedAppearanceSource>());
    fs::path autostart = makeTempDir("autostart");
    std::shared_ptr<desktop::LoginItem> login =
        std::make_shared<desktop::LoginItem>(autostart, "/usr/bin/glyphora");
    GeneralSettingsController pane{*prefs, themes, login};
};

TEST_F(GeneralSettingsTest, FreshPreferencesShowTheDefaults)
{
    pane.show();
    settle();
    saveShot(pane, "settings-general");

    struct Menu {
        const char* label;
        const char* shown;
    };
    for (const Menu& m : {Menu{"Default Action:", "Click font to select"}, Menu{"Default Detail Tab:", "Last Detail Tab"},
                          Menu{"Drag and Drop:", "Drop fonts as font files"},
                          Menu{"On Launch:", "Save Quick Collection to tag"}, Menu{"Theme:", "System"}}) {
        QComboBox* combo = menuLabelled(pane, m.label);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText().toStdString(), m.shown) << m.label;
    }
    struct Box {
        const char* title;
        bool checked;
    };
    for (const Box& b : {Box{"Sideways scroll shows or hides the sidebar", true},
                         Box{"Immediately expand sidebar when dragging", false}, Box{"Launch at login", false},
                         Box{"Run app in background", false}, Box{"Remember last selected tag", true},
                         Box{"Tint interface based on preview color", true}}) {
        QCheckBox* box = checkBoxTitled(pane, b.title);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), b.checked) << b.title;
    }
    EXPECT_EQ(pane.findChildren<Settings::Row*>().size(), 12u);
}

TEST_F(GeneralSettingsTest, TheDetailTabMenuGroupsTheFamilyTabsApart)
{
    QComboBox* combo = menuLabelled(pane, "Default Detail Tab:");
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> items;
    for (int index = 0; index < combo->count(); ++index)
        items.push_back(combo->itemText(index).toStdString());
    // Separators are empty items.
    EXPECT_EQ(items, (std::vector<std::string>{"Last Detail Tab", "", "Preview Styles", "List Styles", "",
                                               "Characters", "Text", "Features", "Variables", "Info"}));
}

TEST_F(GeneralSettingsTest, AMenuIsADropdownTaggedByOptionPastItsSeparators)
{
    auto* menu = qobject_cast<Dropdown*>(menuLabelled(pane, "Default Detail Tab:"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->proxy(), nullptr);
    std::vector<std::optional<std::int64_t>> tags;
    for (int index = 0; index < menu->count(); ++index)
        tags.push_back(menu->tag(index));
    // Separators carry no tag; the options count on across them.
    const std::vector<std::optional<std::int64_t>> expected{0, std::nullopt, 1, 2, std::nullopt, 3, 4, 5, 6, 7};
    EXPECT_EQ(tags, expected);

    // The proxy reads the stored value as its option's tag and writes the
    // tagged option's value.
    prefs->set(std::int64_t{4}, Preferences::preferredDetailContentView());
    pane.refresh();
    settle();
    EXPECT_EQ(menu->currentText(), QStringLiteral("Features"));
    EXPECT_EQ(menu->proxy()->get(), menu->tag(menu->currentIndex()));
    // Tag 0 is "Last Detail Tab", whose value is -1.
    menu->proxy()->set(0);
    EXPECT_EQ(prefs->integer(Preferences::preferredDetailContentView()), -1);
    settle();
    EXPECT_EQ(menu->currentText(), QStringLiteral("Last Detail Tab"));
}

TEST_F(GeneralSettingsTest, EachCheckboxWritesItsKeyAndNotifies)
{
    struct Case {
        const char* title;
        const Preferences::Key<bool>* key;
    };
    const Case cases[] = {
        {"Sideways scroll shows or hides the sidebar", &Preferences::gestureExpandSidebar()},
        {"Immediately expand sidebar when dragging", &Preferences::autoExpandSidebar()},
        {"Run app in background", &Preferences::backgroundMode()},
        {"Remember last selected tag", &Preferences::rememberLastSelectedTag()},
        {"Tint interface based on preview color", &Preferences::displayInterfaceTinting()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        int heard = 0;
        auto subscription = prefs->notifier(*c.key).subscribe([&](const Void&) { ++heard; });
        QCheckBox* box = checkBoxTitled(pane, c.title);
        ASSERT_NE(box, nullptr);
        const bool before = prefs->boolValue(*c.key);
        box->click();
        settle();
        EXPECT_EQ(prefs->boolValue(*c.key), !before);
        EXPECT_EQ(box->isChecked(), !before);
        EXPECT_EQ(heard, 1);
        box->click();
        settle();
        EXPECT_EQ(prefs->boolValue(*c.key), before);
        EXPECT_EQ(heard, 2);
    }
}

// The automatic update check is on by default, but only a copy with an
// update server has anything to check: without one the box shows off, cannot
// be ticked and says where new versions come from.
TEST(GeneralSettingsUpdates, TheCheckIsOfferedOnlyWithAnUpdateServer)
{
    struct Case {
        const char* server;
        bool offered;
    };
    for (const Case c : {Case{"", false}, Case{"https://updates.example.org", true}}) {
        SCOPED_TRACE(c.server);
        std::unique_ptr<Preferences> prefs = freshPreferences();
        prefs->set(std::string(c.server), Preferences::updateServerURL());
        GeneralSettingsController pane{*prefs, nullptr, nullptr};
        QCheckBox* box = checkBoxTitled(pane, "Check for updates");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isEnabled(), c.offered);
        EXPECT_EQ(box->isChecked(), c.offered);
        bool explained = false;
        for (auto* label : pane.findChildren<QLabel*>())
            explained = explained || label->text().contains(QStringLiteral("package manager"));
        EXPECT_EQ(explained, !c.offered);
        if (c.offered) {
            box->click();
            EXPECT_FALSE(prefs->boolValue(GeneralSettingsModel::automaticallyChecksForUpdates()));
        }
    }
}

TEST_F(GeneralSettingsTest, EachMenuWritesItsKeyEvenForTheSameChoice)
{
    struct Case {
        const char* label;
        const char* item;
        const Preferences::Key<std::int64_t>* key;
        std::int64_t value;
    };
    const Case cases[] = {
        {"Default Action:", "Click font to collect", &Preferences::cellActionPrimary(), 2},
        {"Default Detail Tab:", "Features", &Preferences::preferredDetailContentView(), 4},
        {"Default Detail Tab:", "Last Detail Tab", &Preferences::preferredDetailContentView(), -1},
        {"On Launch:", "Clear Quick Collection", &Preferences::restoreQuickCollection(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        int heard = 0;
        auto subscription = prefs->notifier(*c.key).subscribe([&](const Void&) { ++heard; });
        QComboBox* combo = menuLabelled(pane, c.label);
        ASSERT_NE(combo, nullptr);
        choose(*combo, c.item);
        choose(*combo, c.item);
        settle();
        EXPECT_EQ(prefs->integer(*c.key), c.value);
        EXPECT_TRUE(prefs->storage()->persistentDomain().count(c.key->name));
        EXPECT_EQ(heard, 2);
        EXPECT_EQ(combo->currentText().toStdString(), c.item);
    }

    QComboBox* drag = menuLabelled(pane, "Drag and Drop:");
    ASSERT_NE(drag, nullptr);
    choose(*drag, "Drop fonts onto selected text to set its font");
    EXPECT_FALSE(prefs->boolValue(Preferences::dragToExport()));
}

TEST_F(GeneralSettingsTest, ThemeAndTintingGoThroughTheThemeManager)
{
    QComboBox* theme = menuLabelled(pane, "Theme:");
    ASSERT_NE(theme, nullptr);
    choose(*theme, "Dark");
    settle();
    EXPECT_EQ(themes->themeName().name(), "night");
    EXPECT_EQ(prefs->string(Preferences::displayTheme()), "night");
    EXPECT_EQ(theme->currentText(), "Dark");

    // Set elsewhere: shown after the pane refreshes.
    themes->set(ThemeManager::ThemeSetting::system());
    pane.refresh();
    settle();
    EXPECT_EQ(theme->currentText(), "System");

    int applied = 0;
    themes->subscribe([&](const DisplayTheme&) { ++applied; });
    checkBoxTitled(pane, "Tint interface based on preview color")->click();
    EXPECT_FALSE(prefs->boolValue(Preferences::displayInterfaceTinting()));
    EXPECT_EQ(applied, 1);
}

TEST_F(GeneralSettingsTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    QCheckBox* box = checkBoxTitled(pane, "Launch at login");
    ASSERT_NE(box, nullptr);
    box->click();
    settle();
    EXPECT_TRUE(fs::exists(login->entryFile()));
    EXPECT_NE(readFile(login->entryFile()).find("Exec=\"/usr/bin/glyphora\" --background"), std::string::npos);
    EXPECT_TRUE(box->isChecked());
    box->click();
    settle();
    EXPECT_FALSE(fs::exists(login->entryFile()));
    EXPECT_FALSE(box->isChecked());
}

TEST_F(GeneralSettingsTest, AFailedLoginRegistrationLeavesTheBoxOff)
{
    const fs::path blocked = makeTempDir("blocked");
    writeFile(blocked / "file", "x");
    auto broken = std::make_shared<desktop::LoginItem>(blocked / "file" / "autostart", "/usr/bin/glyphora");
    GeneralSettingsController failing(*prefs, themes, broken);
    QCheckBox* box = checkBoxTitled(failing, "Launch at login");
    ASSERT_NE(box, nullptr);
    box->click();
    settle();
    EXPECT_FALSE(box->isChecked());
}

TEST_F(GeneralSettingsTest, RowsLineTheirControlsUpInOneColumn)
{
    pane.resize(pane.sizeHint());
    pane.show();
    settle();
    std::optional<int> column;
    for (auto* row : pane.findChildren<Settings::Row*>()) {
        EXPECT_GE(row->width(), 478);
        const int x = row->controlColumn()->mapTo(&pane, QPoint(0, 0)).x();
        if (!column)
            column = x;
        EXPECT_EQ(x, *column);
        EXPECT_EQ(row->controlColumn()->width(), Settings::Row::controlWidth);
        if (row->captionLabel()) {
            EXPECT_TRUE(row->captionLabel()->alignment() & Qt::AlignRight);
            EXPECT_GE(row->captionLabel()->width(), Settings::Row::captionWidth);
        }
    }
}
