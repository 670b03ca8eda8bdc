#include "integration/ClientApp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;

TEST(ClientApp, RawValuesRoundTripExactlyAndInDeclarationOrder)
{
    ASSERT_EQ(allClientApps().size(), 26u);
    EXPECT_EQ(allClientApps().front(), ClientApp::System);
    EXPECT_EQ(allClientApps().back(), ClientApp::Notes);
    for (const auto app : allClientApps())
        EXPECT_EQ(clientApp(rawValue(app)), app) << rawValue(app);
    EXPECT_EQ(rawValue(ClientApp::QuarkXPress), "QuarkXPress");
    for (const char* text : {"indesign", "InDesign ", "", "Illustrator\n"})
        EXPECT_EQ(clientApp(text), std::nullopt) << text;
}

TEST(ClientApp, IdentifiersMapExactlyWithCustomEntriesLaidOver)
{
    const Preferences::StringDictionary custom = {
        {"com.apple.TextEdit", "Notes"},     // redirects a built-in identifier
        {"gimp", "Photoshop"},               // a Linux program
        {"inkscape", "Illustrator "},        // a trailing blank names no case
        {"scribus", "indesign"},             // wrong letter case names no case
        {"fc-query", "System"},
    };
    struct Case {
        const char* identifier;
        std::optional<ClientApp> expected;
    };
    const Case cases[] = {
        {"com.adobe.illustratorBeta", ClientApp::Illustrator},
        {"com.adobe.Illustrator", std::nullopt},
        {"com.microsoft.Powerpoint", ClientApp::PowerPoint},
        {"com.microsoft.PowerPoint", std::nullopt},
        {"com.apple.TextEdit", ClientApp::Notes},
        {"gimp", ClientApp::Photoshop},
        {"inkscape", std::nullopt},
        {"scribus", std::nullopt},
        {"fc-query", ClientApp::System},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clientAppForIdentifier(c.identifier, custom), c.expected) << c.identifier;
    // Without custom entries no identifier is System's.
    EXPECT_EQ(clientAppForIdentifier("fc-query", {}), std::nullopt);
    EXPECT_TRUE(identifiers(ClientApp::System).empty());
    EXPECT_EQ(identifiers(ClientApp::Glyphora), std::vector<std::string>{ownIdentifier()});
    EXPECT_EQ(clientAppForIdentifier(ownIdentifier(), {}), ClientApp::Glyphora);
}

TEST(AutoActivationStorage, KeepsUnknownNamesAndWritesOncePerChange)
{
    auto& prefs = Preferences::shared();
    int writes = 0;
    auto subscription =
        prefs.notifier(Preferences::autoActivation()).subscribe([&](const Void&) { ++writes; });
    AutoActivationStorage storage(prefs);

    prefs.set(Preferences::StringArray{"InDesign", "Mystery", "InDesign"}, Preferences::autoActivation());
    writes = 0;
    EXPECT_EQ(storage.enabledApps(), (std::vector<ClientApp>{ClientApp::InDesign, ClientApp::InDesign}));
    storage.add({ClientApp::InDesign});
    EXPECT_EQ(writes, 0);
    storage.remove({ClientApp::InDesign});
    EXPECT_EQ(prefs.stringArray(Preferences::autoActivation()), Preferences::StringArray{"Mystery"});
    EXPECT_EQ(writes, 1);

    writes = 0;
    storage.setEnabledApps({});
    storage.add({ClientApp::QuarkXPress, ClientApp::System});
    EXPECT_EQ(prefs.stringArray(Preferences::autoActivation()), (Preferences::StringArray{"QuarkXPress", "System"}));
    EXPECT_EQ(writes, 3);

    // Removing what is not there still writes; empty lists touch nothing.
    writes = 0;
    storage.remove({ClientApp::Word});
    storage.add({});
    storage.remove({});
    EXPECT_EQ(writes, 1);
    storage.setEnabledApps({});
    EXPECT_TRUE(prefs.stringArray(Preferences::autoActivation()).empty());
}
