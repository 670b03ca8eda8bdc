#include "foundation/Preferences.h"
#include "support/WelcomePage.h"
#include "support/qt/IntroWindow.h"
#include "support/qt/SupportServices.h"
#include "qt/ScriptedDialogs.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "LoopbackHttpServer.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::LoopbackHttpServer;

namespace {

net::HttpConfiguration loopback()
{
    auto http = IntroWindow::defaultConfiguration();
    http.allowLoopbackHttp = true;
    return http;
}

const char* page = R"(<html><body style="font-family: sans-serif">
<h1>Welcome to Glyphora</h1>
<p>Your fonts, tagged and previewed. <img src="https://tracker.example.org/pixel.png" width="120" height="80"></p>
<p><a href="glyphora-app:preferences?body=%7B%22importHidden%22%3Atrue%7D">Import hidden fonts</a> ·
<a href="glyphora-app:close">Get started</a></p>
<script>document.title = "ran";</script>
</body></html>)";

struct Shown {
    std::optional<bool> loaded;
};

// The image formats of the document, in order.
std::vector<QTextImageFormat> imagesOf(const QTextDocument& document)
{
    std::vector<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                images.push_back(fragment.fragment().charFormat().toImageFormat());
    return images;
}

} // namespace

TEST(WelcomePage, OpensAtStartUpForFirstLaunchesAndOldBuildsOnly)
{
    using T = WelcomePage::Trigger;
    struct Case {
        std::int64_t previous, current;
        std::optional<T> trigger;
    };
    for (const Case& each : std::vector<Case>{{0, 6000, T::intro},
                                              {5247, 6000, T::update},
                                              {5248, 6000, std::nullopt},
                                              {6000, 6000, std::nullopt},
                                              {1, 1, std::nullopt}})
        EXPECT_EQ(WelcomePage::startupTrigger(each.previous, each.current), each.trigger) << each.previous;
}

TEST(WelcomePage, TheAddressCarriesTheSixConfigurationKeys)
{
    EXPECT_EQ(WelcomePage::address("", WelcomePage::Trigger::manual, false), std::nullopt);
    const auto address = WelcomePage::address("https://content.example.org/", WelcomePage::Trigger::update, true);
    ASSERT_TRUE(address);
    const QUrl url(QString::fromStdString(*address));
    EXPECT_EQ(url.path(), QStringLiteral("/introv2/"));
    const QUrlQuery query(url);
    QStringList keys;
    for (const auto& [key, value] : query.queryItems())
        keys << key;
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"displayVersion", "locale", "release", "theme", "trigger", "version"}));
    EXPECT_EQ(query.queryItemValue("trigger"), QStringLiteral("update"));
    EXPECT_EQ(query.queryItemValue("theme"), QStringLiteral("dark"));
}

TEST(IntroWindow, ShowsThePageWithoutScriptsOrOutsideResourcesAndAnswersItsLinks)
{
    glyphora::testing::LogCapture log;
    LoopbackHttpServer server;
    server.route("/introv2/", LoopbackHttpServer::Answer(200, page));
    Preferences::shared().set(false, Preferences::importHidden());
    int supports = 0;
    IntroWindow window({[&] { ++supports; }, nullptr, [](const std::string&) {}}, loopback());
    Shown shown;
    window.onLoaded = [&](bool loaded) { shown.loaded = loaded; };
    const auto address = WelcomePage::address(server.baseURL(), WelcomePage::Trigger::intro, false);
    ASSERT_TRUE(address);
    window.show(*address, WelcomePage::Trigger::intro);
    window.QWidget::show();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shown.loaded.has_value(); }));
    EXPECT_TRUE(*shown.loaded);
    EXPECT_TRUE(window.hasPage());
    EXPECT_TRUE(window.browser()->toPlainText().contains(QStringLiteral("Welcome to Glyphora")));
    EXPECT_NE(window.windowTitle(), QStringLiteral("ran"));
    EXPECT_EQ(window.size(), QSize(800, 540));
    glyphora::testing::saveShot(window, QStringLiteral("welcome-page"));
    // Only the page itself was fetched.
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_TRUE(QString::fromStdString(server.targets()[0]).contains(QStringLiteral("trigger=intro")));

    emit window.browser()->anchorClicked(QUrl(QStringLiteral("glyphora-app:preferences?body=%7B%22importHidden%22%3Atrue%7D")));
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importHidden()));
    emit window.browser()->anchorClicked(QUrl(QStringLiteral("glyphora-app:support")));
    EXPECT_EQ(supports, 1);
    emit window.browser()->anchorClicked(QUrl(QStringLiteral("glyphora-app:rate")));
    emit window.browser()->anchorClicked(QUrl(QStringLiteral("glyphora-app:error?body=%22broken%22")));
    EXPECT_EQ(log.count("Web error Intro"), 1u);
    emit window.browser()->anchorClicked(QUrl(QStringLiteral("glyphora-app:close")));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.hasPage());
    Preferences::shared().set(false, Preferences::importHidden());
}

TEST(IntroWindow, AFailedLoadClosesTheWindow)
{
    glyphora::testing::LogCapture log;
    struct Case {
        int status;
        bool shows;
    };
    for (const Case& each : std::vector<Case>{{399, true}, {400, false}, {404, false}, {500, false}}) {
        LoopbackHttpServer server;
        server.route("/introv2/", LoopbackHttpServer::Answer(each.status, "<p>page</p>"));
        IntroWindow window({}, loopback());
        Shown shown;
        window.onLoaded = [&](bool loaded) { shown.loaded = loaded; };
        window.show(server.baseURL() + "/introv2/", WelcomePage::Trigger::manual);
        window.QWidget::show();
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shown.loaded.has_value(); }));
        EXPECT_EQ(*shown.loaded, each.shows) << each.status;
        EXPECT_EQ(window.isVisible(), each.shows) << each.status;
    }
    EXPECT_EQ(log.count("Received bad response"), 3u);

    // Nothing listens there: the load fails and the window closes.
    IntroWindow window({}, loopback());
    Shown shown;
    window.onLoaded = [&](bool loaded) { shown.loaded = loaded; };
    window.show("http://127.0.0.1:9/introv2/", WelcomePage::Trigger::manual);
    window.QWidget::show();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shown.loaded.has_value(); }));
    EXPECT_FALSE(*shown.loaded);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(log.count("Failed provisional loading page"), 1u);
}

TEST(IntroWindow, ThePageKeepsItsMarginAndShowsRefusedImagesAsPlaceholders)
{
    LoopbackHttpServer server;
    server.route("/introv2/", LoopbackHttpServer::Answer(200, page));
    IntroWindow window({}, loopback());
    Shown shown;
    window.onLoaded = [&](bool loaded) { shown.loaded = loaded; };
    window.show(server.baseURL() + "/introv2/", WelcomePage::Trigger::manual);
    window.QWidget::show();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shown.loaded.has_value(); }));
    ASSERT_TRUE(*shown.loaded);
    PageBrowser& browser = *window.browser();
    QTextDocument& document = *browser.document();

    // The margin holds through the page's own HTML, and the text is laid out inside it.
    EXPECT_EQ(document.documentMargin(), PageBrowser::pageMargin);
    EXPECT_GE(browser.cursorRect(QTextCursor(&document)).left(), PageBrowser::pageMargin);

    // The image was not fetched: it is the placeholder, at the size the page asked for.
    const auto images = imagesOf(document);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width(), 120);
    EXPECT_EQ(images[0].height(), 80);
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(images[0].name()));
    ASSERT_TRUE(resource.canConvert<QImage>());
    EXPECT_EQ(resource.value<QImage>(), browser.placeholderImage());
    // Style sheets and other resources stay out altogether.
    EXPECT_FALSE(browser.loadResource(QTextDocument::StyleSheetResource,
                                      QUrl(QStringLiteral("https://tracker.example.org/site.css")))
                     .isValid());
    ASSERT_EQ(server.targets().size(), 1u);
    glyphora::testing::saveShot(window, QStringLiteral("welcome-page-placeholder"));
}

// Without a content server the welcome page cannot load: asked for from the
// menu, an alert says so; at launch nothing is shown.
TEST(IntroWindow, WithoutAContentServerTheShippedPageShowsAndAMissingOneIsToldWhenAskedFor)
{
    const std::string server = glyphora::Preferences::shared().string(glyphora::Preferences::contentServerURL());
    glyphora::Preferences::shared().set(std::string(), glyphora::Preferences::contentServerURL());
    glyphora::SupportServices services({});
    services.showIntroduction(glyphora::WelcomePage::Trigger::manual);
    ASSERT_NE(services.introWindow(), nullptr);
    EXPECT_TRUE(services.introWindow()->isVisible());
    EXPECT_TRUE(services.introWindow()->browser()->toPlainText().contains(QStringLiteral("Welcome to Glyphora")));
    services.introWindow()->close();

    // A broken install: at launch nothing is said, from the menu the missing file is named.
    const std::filesystem::path empty = glyphora::testing::makeTempDir("no-resources");
    qputenv("GLYPHORA_RESOURCES", QByteArray::fromStdString(empty.string()));
    {
        glyphora::testing::ScriptedDialogs dialogs;
        services.showIntroduction(glyphora::WelcomePage::Trigger::intro);
        EXPECT_TRUE(dialogs.seen().empty());
        EXPECT_FALSE(services.introWindow()->isVisible());
    }
    glyphora::testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("OK"));
    services.showIntroduction(glyphora::WelcomePage::Trigger::manual);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !dialogs.seen().empty(); }));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_TRUE(dialogs.seen()[0].text.startsWith(QStringLiteral("The welcome page is not available")));
    const QString said = dialogs.seen()[0].text + dialogs.seen()[0].informativeText;
    EXPECT_TRUE(said.contains(QString::fromStdString((empty / "welcome").string()))) << said.toStdString();
    EXPECT_FALSE(services.introWindow()->isVisible());
    qunsetenv("GLYPHORA_RESOURCES");
    glyphora::Preferences::shared().set(server, glyphora::Preferences::contentServerURL());
}
