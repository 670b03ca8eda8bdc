#include "integration/qt/ActivationSettingsPane.h"

#include "TestEnvironment.h"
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

TEST_F(ActivationSettingsPaneTest, ShowsFallbackNamesAndTheStoredStates)
{
    ActivationSettingsPane pane(std::make_shared<ActivationSettingsModel>(enabler, std::vector<fs::path>{applications}));
    pane.resize(520, 760);
    pane.show();
    glyphora::testing::saveShot(pane, "activation-settings");

    const auto texts = labelTexts(pane);
    for (const char* name : {"Adobe Illustrator", "Adobe InCopy", "Adobe InDesign", "QuarkXPress", "Other apps"})
        EXPECT_TRUE(contains(texts, name)) << name;
    for (const auto& text : texts)
        EXPECT_EQ(text.find("Mac"), std::string::npos) << text;
    ASSERT_NE(pane.appSwitch(ClientApp::Illustrator), nullptr);
    EXPECT_TRUE(pane.appSwitch(ClientApp::Illustrator)->isChecked());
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
    orphan.appSwitch(ClientApp::InDesign)->click();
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
    ASSERT_EQ(apps.size(), 4u);
    EXPECT_EQ(apps[0], (ActivationSettingsModel::App{ClientApp::Illustrator, "Inkscape Drawing",
                                                     std::string("org.inkscape.Inkscape")}));
    EXPECT_EQ(apps[2], (ActivationSettingsModel::App{ClientApp::InDesign, "Adobe InDesign", std::nullopt}));
    Preferences::shared().set(Preferences::StringDictionary{}, Preferences::customApps());
}
