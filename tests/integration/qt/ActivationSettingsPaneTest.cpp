#include "integration/qt/ActivationSettingsPane.h"

#include "TestEnvironment.h"
#include "foundation/FileSystemHelpers.h"
#include "qt/SaveShot.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

// Turns programs on and off the way the coordinator does, and records it.
class PaneEnabler final : public AutoActivationEnabling {
public:
    std::vector<std::string> calls;
    void setAutoActivation(bool enabled, const std::vector<ClientApp>& apps, std::function<void()> completion) override
    {
        calls.push_back(std::string(enabled ? "on " : "off ") + rawValue(apps.front()));
        AutoActivationStorage storage(Preferences::shared());
        if (enabled)
            storage.add(apps);
        else
            storage.remove(apps);
        completion();
    }
};

class ActivationSettingsPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& prefs = Preferences::shared();
        prefs.set(Preferences::StringArray{"Illustrator"}, Preferences::autoActivation());
        prefs.set(false, Preferences::preferTemporaryActivation());
        prefs.set(true, Preferences::deactivateTemporaryOnQuit());
        prefs.set(std::int64_t{0}, Preferences::restoreActivations());
        // Illustrator is installed (without its helper); it was turned on before.
        std::ofstream(applications / "com.adobe.illustrator.desktop") << "[Desktop Entry]\nName=Adobe Illustrator\n";
    }
    std::vector<std::string> labelTexts(const QWidget& pane) const
    {
        std::vector<std::string> texts;
        for (const auto* label : pane.findChildren<QLabel*>())
            texts.push_back(label->text().toStdString());
        return texts;
    }
    static bool contains(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::shared_ptr<PaneEnabler> enabler = std::make_shared<PaneEnabler>();
    fs::path applications = glyphora::testing::makeTempDir("applications");
};

} // namespace

TEST_F(ActivationSettingsPaneTest, ListsOnlyInstalledProgramsAndTheHelperEachNeeds)
{
    // Programs served by a helper are listed only when installed here; each
    // row says which helper it needs, and without it the switch stays off.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries; // desktop file, Name
        std::vector<std::string> helpers;                         // placed in the scripts folder
        std::vector<std::pair<ClientApp, bool>> switches;         // listed programs, switch usable
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"nothing installed", {}, {}, {}, {"Other apps", "None of the programs that need a helper is installed."}},
        {"installed without its helper",
         {{"com.adobe.InDesign", "Adobe InDesign"}},
         {},
         {{ClientApp::InDesign, false}},
         {"Adobe InDesign", "Needs the helper \u201Cindesign-activator\u201D in {helpers} before it can be turned on."}},
        {"installed with its helper, another without",
         {{"com.adobe.InDesign", "Adobe InDesign"}, {"com.quark.QuarkXPress", "QuarkXPress"}},
         {"quarkxpress-activator"},
         {{ClientApp::InDesign, false}, {ClientApp::QuarkXPress, true}},
         {"QuarkXPress", "Served by the helper \u201Cquarkxpress-activator\u201D."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::shared().set(Preferences::StringArray{}, Preferences::autoActivation());
        const auto folder = glyphora::testing::makeTempDir("applications");
        const auto helpers = glyphora::testing::makeTempDir("helpers");
        for (const auto& [file, name] : c.entries)
            std::ofstream(folder / (file + ".desktop")) << "[Desktop Entry]\nType=Application\nName=" << name << "\n";
        for (const auto& helper : c.helpers) {
            std::ofstream(helpers / helper) << "#!/bin/sh\n";
            fs::permissions(helpers / helper, fs::perms::owner_all);
        }
        // A helper only in the shipped folder of another case stays unseen here.
        auto model = std::make_shared<ActivationSettingsModel>(enabler, std::vector<fs::path>{folder}, helpers,
                                                               glyphora::testing::makeTempDir("shipped"));
        ActivationSettingsPane pane(model);
        // The rows are exactly the installed ones, never the four names of another desktop.
        for (const ClientApp app : {ClientApp::Illustrator, ClientApp::InCopy, ClientApp::InDesign, ClientApp::QuarkXPress}) {
            const auto listed = std::find_if(c.switches.begin(), c.switches.end(),
                                             [&](const auto& row) { return row.first == app; });
            QCheckBox* toggle = pane.appSwitch(app);
            ASSERT_EQ(toggle != nullptr, listed != c.switches.end()) << rawValue(app);
            if (!toggle)
                continue;
            EXPECT_EQ(toggle->isEnabled(), listed->second) << rawValue(app);
            // Turned on anyway (by a stale click or a script), the model refuses without the helper.
            EXPECT_EQ(model->setEnabled(true, app), listed->second) << rawValue(app);
            EXPECT_EQ(model->isEnabled(app), listed->second) << rawValue(app);
        }
        const auto texts = labelTexts(pane);
        for (const auto& text : c.texts) {
            std::string shown = text;
            // The pane writes the scripts folder with "~" for the home folder.
            if (const auto at = shown.find("{helpers}"); at != std::string::npos)
                shown.replace(at, 9, abbreviatingHome(helpers.string()));
            EXPECT_TRUE(contains(texts, shown)) << shown;
        }
        for (const char* other : {"Adobe Illustrator", "Adobe InCopy"})
            EXPECT_FALSE(contains(texts, other)) << other;
        pane.resize(520, 760);
        glyphora::testing::saveShot(pane, QStringLiteral("activation-settings-") + QString::number(&c - cases));
    }
}

TEST_F(ActivationSettingsPaneTest, ShowsTheStoredStates)
{
    ActivationSettingsPane pane(std::make_shared<ActivationSettingsModel>(enabler, std::vector<fs::path>{applications}));
    EXPECT_FALSE(pane.appSwitch(ClientApp::System)->isChecked());
    EXPECT_EQ(pane.appSwitch(ClientApp::Word), nullptr);
    EXPECT_TRUE(pane.persistentButton()->isChecked());
    EXPECT_TRUE(pane.clearOnQuitBox()->isChecked());
    EXPECT_TRUE(pane.restoreButton(0)->isChecked());
}

TEST_F(ActivationSettingsPaneTest, ControlsStoreTheirValuesAndSwitchesGoThroughTheDelegate)
{
    ActivationSettingsPane pane(std::make_shared<ActivationSettingsModel>(enabler, std::vector<fs::path>{applications}));
    auto& prefs = Preferences::shared();

    pane.appSwitch(ClientApp::System)->click();
    EXPECT_EQ(prefs.stringArray(Preferences::autoActivation()), (Preferences::StringArray{"Illustrator", "System"}));
    pane.appSwitch(ClientApp::Illustrator)->click();
    EXPECT_EQ(prefs.stringArray(Preferences::autoActivation()), Preferences::StringArray{"System"});
    EXPECT_EQ(enabler->calls, (std::vector<std::string>{"on System", "off Illustrator"}));
    EXPECT_FALSE(pane.appSwitch(ClientApp::Illustrator)->isChecked());

    pane.temporaryButton()->click();
    EXPECT_TRUE(prefs.boolValue(Preferences::preferTemporaryActivation()));
    pane.persistentButton()->click();
    EXPECT_FALSE(prefs.boolValue(Preferences::preferTemporaryActivation()));
    pane.clearOnQuitBox()->click();
    EXPECT_FALSE(prefs.boolValue(Preferences::deactivateTemporaryOnQuit()));
    for (int value : {2, 1, 0}) {
        pane.restoreButton(value)->click();
        EXPECT_EQ(prefs.integer(Preferences::restoreActivations()), value);
    }

    // Without a delegate a switch changes nothing stored.
    ActivationSettingsPane orphan(std::make_shared<ActivationSettingsModel>(std::weak_ptr<AutoActivationEnabling>(),
                                                                            std::vector<fs::path>{applications}));
    orphan.appSwitch(ClientApp::System)->click();
    EXPECT_EQ(prefs.stringArray(Preferences::autoActivation()), Preferences::StringArray{"System"});
}

TEST(ActivationSettingsModel, InstalledProgramsAreNamedFromTheirDesktopEntries)
{
    const auto folder = glyphora::testing::makeTempDir("applications");
    Preferences::shared().set(Preferences::StringDictionary{{"inkscape", "Illustrator"}, {"../evil", "InDesign"}},
                              Preferences::customApps());
    std::ofstream(folder / "inkscape.desktop")
        << "[Desktop Entry]\nType=Application\nName[de]=Zeichnen\nName=Inkscape Drawing\nIcon=org.inkscape.Inkscape\n"
           "[Desktop Action New]\nName=New Drawing\n";
    std::ofstream(folder / "huge.desktop") << "[Desktop Entry]\nName=" << std::string(70 * 1024, 'x') << "\n";
    std::ofstream(folder / "nameless.desktop") << "[Desktop Entry]\nIcon=x\n";
    std::ofstream(folder / "long.desktop") << "[Desktop Entry]\nName=" << std::string(400, 'y') << "\n";

    EXPECT_EQ(readDesktopEntry(folder / "inkscape.desktop"),
              (DesktopEntry{"Inkscape Drawing", std::string("org.inkscape.Inkscape")}));
    EXPECT_EQ(readDesktopEntry(folder / "huge.desktop"), std::nullopt);
    EXPECT_EQ(readDesktopEntry(folder / "nameless.desktop"), std::nullopt);
    EXPECT_EQ(readDesktopEntry(folder / "missing.desktop"), std::nullopt);
    EXPECT_EQ(readDesktopEntry(folder / "long.desktop")->name.size(), 256u);

    const ActivationSettingsModel model({}, {folder});
    const auto apps = model.apps();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0], (ActivationSettingsModel::App{ClientApp::Illustrator, "Inkscape Drawing",
                                                     std::string("org.inkscape.Inkscape"), "illustrator-activator",
                                                     false}));
    Preferences::shared().set(Preferences::StringDictionary{}, Preferences::customApps());
}
