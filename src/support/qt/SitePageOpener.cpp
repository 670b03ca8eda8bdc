#include "support/qt/SitePageOpener.h"

#include "foundation/Alerting.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "ui/base/qt/UiText.h"

#include <QDesktopServices>
#include <QUrl>

namespace glyphora {

namespace {

void tell(const std::shared_ptr<Alerting>& alerts, std::string title, std::string message)
{
    if (!alerts)
        return;
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = std::move(title);
    alert.informativeText = std::move(message);
    alerts->show(alert, std::nullopt, [](AlertResponse) {});
}

} // namespace

void openSitePage(SiteLinks::Page page, const std::shared_ptr<Alerting>& alerts)
{
    const bool help = page == SiteLinks::Page::help;
    const std::string title =
        help ? uiText("site.help.unavailable", "Glyphora Help is not available", "Alert title").toStdString()
             : uiText("site.website.unavailable", "The Glyphora website is not available", "Alert title").toStdString();
    const auto address = SiteLinks::address(Preferences::shared().string(Preferences::contentServerURL()), page);
    if (!address) {
        Support::logger().info({"No content server for", help ? "help" : "website"});
        tell(alerts, title,
             uiText("site.unconfigured.message",
                    "This copy of Glyphora has no content server configured, so its pages cannot be opened.",
                    "Alert message when the help or website address is not configured")
                 .toStdString());
        return;
    }
    if (QDesktopServices::openUrl(QUrl(QString::fromStdString(*address))))
        return;
    Support::logger().warning({"Could not open", *address});
    tell(alerts, title,
         formatLocalized(uiText("site.open.failed", "No web browser could open %@.",
                                "Alert message; the parameter is the address")
                             .toStdString(),
                         {*address}));
}

} // namespace glyphora
