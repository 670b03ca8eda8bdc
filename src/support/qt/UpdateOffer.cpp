#include "support/qt/UpdateOffer.h"

#include "ui/base/qt/UiText.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

namespace glyphora {

UpdateOffer::UpdateOffer(const AppcastItem& item, std::function<void(const std::string&)> open, QWidget* parent)
    : QMessageBox(parent)
{
    setIcon(QMessageBox::Information);
    setWindowTitle(uiText("update.offer.window", "Software Update", "Title of the update offer window"));
    setText(uiText("update.offer.title", "A new version of Glyphora is available!", "Update offer title"));
    setInformativeText(uiText("update.offer.message", "Glyphora %@ is available. Install it with your package manager "
                                                      "or from its release page.",
                              "Update offer message, gets the new version")
                           .replace(QStringLiteral("%@"), QString::fromStdString(item.displayVersion)));
    if (!item.releasePage.empty()) {
        releasePage_ = addButton(uiText("update.offer.open", "Open Release Page", "Update offer button"),
                                 QMessageBox::AcceptRole);
        if (!open)
            open = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
        const std::string page = item.releasePage;
        QObject::connect(releasePage_, &QAbstractButton::clicked, this, [open, page] { open(page); });
    }
    addButton(uiText("update.offer.later", "Later", "Update offer button"), QMessageBox::RejectRole);
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace glyphora
