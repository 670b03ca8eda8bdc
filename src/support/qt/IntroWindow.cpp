#include "support/qt/IntroWindow.h"

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "ui/base/HelpLinks.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowHelpers.h"
#include "window/VersionChecker.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace glyphora {

PageBrowser::PageBrowser(QWidget* parent) : QTextBrowser(parent) { document()->setDocumentMargin(pageMargin); }

QVariant PageBrowser::loadResource(int type, const QUrl&)
{
    if (type == QTextDocument::ImageResource)
        return placeholderImage();
    return {};
}

QImage PageBrowser::placeholderImage() const
{
    // A framed picture sign; the page's width and height attributes scale it.
    constexpr int side = 48;
    // Drawn finer than the screen needs, so that it stays sharp when the page enlarges it.
    const qreal ratio = 3 * devicePixelRatioF();
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::Mid);
    QColor fill = palette().color(QPalette::Text);
    fill.setAlphaF(0.06f);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(side * 0.64, side * 0.36), side * 0.07, side * 0.07);
    const QPointF hills[] = {{side * 0.22, side * 0.72}, {side * 0.42, side * 0.46}, {side * 0.56, side * 0.62},
                             {side * 0.64, side * 0.54}, {side * 0.78, side * 0.72}};
    painter.drawPolygon(hills, 5);
    return image;
}

net::HttpConfiguration IntroWindow::defaultConfiguration()
{
    net::HttpConfiguration http;
    http.idleTimeout = std::chrono::seconds(5);
    http.totalTimeout = std::chrono::seconds(5);
    http.maxBodyBytes = WelcomePage::maxPageBytes;
    return http;
}

IntroWindow::IntroWindow(Actions actions, net::HttpConfiguration http)
    // Titled and closable only: neither resized nor minimised.
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      actions_(std::move(actions)), http_(http), browser_(new PageBrowser(this))
{
    setWindowTitle(uiText("window.intro", "Welcome & Introduction", "Introduction window name, visible in Window menu"));
    setObjectName(QStringLiteral("IntroWindow"));
    if (!actions_.openURL)
        actions_.openURL = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    QObject::connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    setFixedSize(800, 540);
    closeOnEscape(*this);

    std::weak_ptr<bool> alive = alive_;
    auto ifAlive = [alive](std::function<void()> work) {
        return [alive, work = std::move(work)](const nlohmann::json&) {
            if (alive.lock())
                work();
        };
    };
    handlers_ = {
        {"close", ifAlive([this] { close(); })},
        {"openURL",
         [alive, this](const nlohmann::json& body) {
             if (alive.lock())
                 AppLink::doShowURL(body, actions_.openURL);
         }},
        {"support", ifAlive([this] {
             if (actions_.support)
                 actions_.support();
         })},
        {"rate", ifAlive([] {
             // The desktop has no store rating: the request is only recorded.
             ReviewRequestor(VersionChecker::shared().newVersion(), Preferences::shared()).requestReview();
             Support::logger().info({"Rating requested by the page"});
         })},
        {"preferences",
         [alive](const nlohmann::json& body) {
             if (alive.lock())
                 AppLink::storePreference(body);
         }},
        {"update", ifAlive([this] {
             if (actions_.update)
                 actions_.update();
         })},
        {"error",
         [alive, this](const nlohmann::json& body) {
             if (alive.lock())
                 appLink_.handleError(body);
         }},
    };
}

IntroWindow::~IntroWindow() { *alive_ = false; }

void IntroWindow::show(const std::string& address, WelcomePage::Trigger)
{
    browser_->clear();
    pageShown_ = false;
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    net::HttpRequest request;
    request.url = address;
    net::sendDataTask(request, http_, [this, alive, generation, address](net::Outcome<net::DataResult> outcome) {
        DispatchQueue::main().async([this, alive, generation, address, outcome = std::move(outcome)]() mutable {
            if (alive.lock())
                loaded(generation, std::move(outcome), address);
        });
    });
}

bool IntroWindow::showLocal(const std::filesystem::path& page)
{
    ++generation_;
    browser_->clear();
    pageShown_ = false;
    QFile file(QString::fromStdString(page.string()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(WelcomePage::maxPageBytes)) {
        Support::logger().warning({"Could not read the welcome page", page.string()});
        fail();
        return false;
    }
    browser_->setHtml(QString::fromUtf8(file.readAll()));
    pageShown_ = true;
    if (onLoaded)
        onLoaded(true);
    return true;
}

void IntroWindow::loaded(std::uint64_t generation, net::Outcome<net::DataResult> outcome, const std::string& address)
{
    // A newer showing replaced this load.
    if (generation != generation_)
        return;
    auto& logger = Support::logger();
    if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
        std::string text = "transport error";
        try {
            std::rethrow_exception(*failure);
        } catch (const std::exception& error) {
            text = error.what();
        }
        logger.warning({"Failed provisional loading page", text});
        fail();
        return;
    }
    const auto& result = std::get<net::DataResult>(outcome);
    if (result.response.status >= 400) {
        logger.error({"Received bad response", address, result.response.status});
        fail();
        return;
    }
    browser_->setHtml(QString::fromUtf8(result.body.data(), qsizetype(result.body.size())));
    pageShown_ = true;
    if (onLoaded)
        onLoaded(true);
}

void IntroWindow::fail()
{
    close();
    if (onLoaded)
        onLoaded(false);
}

void IntroWindow::followLink(const QUrl& url)
{
    const std::string link = url.toString(QUrl::FullyEncoded).toStdString();
    if (url.scheme() == QLatin1String(AppLink::linkScheme)) {
        const auto message = AppLink::parseMessage(link);
        if (!message) {
            Support::logger().warning({"Could not read page message", link.substr(0, 200)});
            return;
        }
        AppLink::dispatch(handlers_, message->first, message->second);
        return;
    }
    // The program's own help, in its help window.
    if (helplinks::isLocalArticle(link)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // An ordinary link of the page opens in the browser, checked as "openURL" is.
    AppLink::doShowURL(link, actions_.openURL);
}

void IntroWindow::closeEvent(QCloseEvent* event)
{
    ++generation_;
    browser_->clear();
    pageShown_ = false;
    QWidget::closeEvent(event);
}

} // namespace glyphora
