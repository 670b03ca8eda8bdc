// What a build without a service's address or key tells the user: which
// settings are empty, and the file that holds them.

#include "foundation/ServiceSettings.h"

#include "foundation/Preferences.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(ServiceSettings, MissingSettingsAreNamedWithTheirFile)
{
    struct Case {
        const char* name;
        OutsideService service;
        std::vector<std::pair<const Preferences::Key<std::string>*, std::string>> set;
        std::vector<std::string> missing;
        const char* serviceWords;
    };
    const Case cases[] = {
        {"catalogue", OutsideService::remoteCatalogue, {}, {"remoteCatalogueURL"}, "the online font catalogue"},
        {"catalogue set", OutsideService::remoteCatalogue,
         {{&Preferences::remoteCatalogueURL(), "https://fonts.example.org/"}}, {}, ""},
        {"feedback", OutsideService::feedback, {}, {"feedbackServiceURL", "feedbackToken"}, "the feedback service"},
        {"feedback without its key", OutsideService::feedback,
         {{&Preferences::feedbackServiceURL(), "https://feedback.example.org/"}}, {"feedbackToken"},
         "the feedback service"},
        {"updates", OutsideService::updates, {}, {"updateServerURL"}, "the update server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto* key : {&Preferences::remoteCatalogueURL(), &Preferences::feedbackServiceURL(),
                                &Preferences::feedbackToken(), &Preferences::updateServerURL()})
            Preferences::shared().set(std::string(), *key);
        for (const auto& [key, value] : c.set)
            Preferences::shared().set(value, *key);
        const auto missing = missingServiceSettings(c.service);
        EXPECT_EQ(missing, c.missing);
        const std::string message = missingServiceMessage(c.service, missing);
        if (c.missing.empty()) {
            EXPECT_TRUE(message.empty());
            continue;
        }
        EXPECT_NE(message.find(c.serviceWords), std::string::npos) << message;
        for (const auto& name : c.missing)
            EXPECT_NE(message.find("\u201C" + name + "\u201D"), std::string::npos) << message;
        EXPECT_NE(message.find("glyphora/preferences.json"), std::string::npos) << message;
        EXPECT_EQ(message.find("internet"), std::string::npos) << message;
    }
    for (const auto* key : {&Preferences::remoteCatalogueURL(), &Preferences::feedbackServiceURL(),
                            &Preferences::feedbackToken(), &Preferences::updateServerURL()})
        Preferences::shared().set(std::string(), *key);
}

} // namespace
} // namespace glyphora
