#include "support/qt/HelpCenter.h"

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "support/qt/AboutWindow.h"
#include "support/qt/HelpWindow.h"
#include "support/qt/SitePageOpener.h"
#include "ui/base/HelpLinks.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QDesktopServices>

namespace glyphora {

namespace {

QString schemeName() { return QString::fromLatin1(helplinks::scheme.data(), qsizetype(helplinks::scheme.size())); }

} // namespace

HelpCenter::HelpCenter(std::shared_ptr<Alerting> alerts, std::filesystem::path folder)
    : alerts_(std::move(alerts)), folder_(std::move(folder))
{
    QDesktopServices::setUrlHandler(schemeName(), this, "openLink");
}

HelpCenter::~HelpCenter() { QDesktopServices::unsetUrlHandler(schemeName()); }

void HelpCenter::showHelp(std::string_view article, std::string_view section)
{
    if (!Preferences::shared().string(Preferences::contentServerURL()).empty()) {
        openSitePage(SiteLinks::Page::help, alerts_);
        return;
    }
    if (!help_)
        help_ = std::make_unique<HelpWindow>(folder_);
    help_->showArticle(article, section);
    windowplacer::showInFront(*help_);
}

void HelpCenter::showAbout()
{
    if (!about_)
        about_ = std::make_unique<AboutWindow>(folder_);
    windowplacer::showInFront(*about_);
}

void HelpCenter::openLink(const QUrl& url)
{
    const auto link = HelpPages::parse(url.toString(QUrl::FullyEncoded).toStdString());
    if (!link) {
        Support::logger().warning({"Not a help link", url.toString().toStdString()});
        return;
    }
    if (!help_)
        help_ = std::make_unique<HelpWindow>(folder_);
    help_->showArticle(link->article, link->section);
    windowplacer::showInFront(*help_);
}

} // namespace glyphora
