#include "app/qt/MessageBoxAlerter.h"

#include "ui/qt/UiText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace glyphora {

namespace {

QString text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QMessageBox::Icon icon(Alert::Style style)
{
    switch (style) {
    case Alert::Style::informational:
        return QMessageBox::Information;
    case Alert::Style::critical:
        return QMessageBox::Critical;
    case Alert::Style::warning:
        break;
    }
    return QMessageBox::Warning;
}

} // namespace

MessageBoxAlerter::MessageBoxAlerter(WindowResolver window) : window_(std::move(window)) {}

void MessageBoxAlerter::show(const Alert& alert, const std::optional<std::string>& help,
                             std::function<void(AlertResponse)> onResponse)
{
    (void)help;
    QWidget* parent = window_ ? window_() : nullptr;
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(icon(alert.style));
    box->setText(text(alert.messageText));
    box->setInformativeText(text(alert.informativeText));
    if (alert.listAccessory) {
        QStringList lines;
        for (const auto& line : *alert.listAccessory)
            lines << text(line);
        box->setDetailedText(lines.join(QLatin1Char('\n')));
    }
    QCheckBox* suppression = nullptr;
    if (alert.showsSuppressionButton) {
        suppression = new QCheckBox(
            uiText("alert.suppression", "Do not ask again", "Check box of an alert that can be silenced"), box);
        box->setCheckBox(suppression);
    }
    std::vector<QAbstractButton*> buttons;
    if (alert.buttons.empty())
        buttons.push_back(box->addButton(QMessageBox::Ok));
    for (std::size_t index = 0; index < alert.buttons.size(); ++index)
        buttons.push_back(box->addButton(text(alert.buttons[index]),
                                         index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    if (buttons.size() >= 2)
        box->setEscapeButton(buttons.back());

    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, suppression, answered, onResponse] {
        if (*answered)
            return;
        *answered = true;
        AlertResponse response;
        // Closed without a button (the window's close button): the last one answers.
        response.code = AlertResponse::firstButton + static_cast<int>(buttons.size()) - 1;
        for (std::size_t index = 0; index < buttons.size(); ++index)
            if (box->clickedButton() == buttons[index])
                response.code = AlertResponse::firstButton + static_cast<int>(index);
        response.suppressionChecked = suppression && suppression->isChecked();
        if (onResponse)
            onResponse(response);
    });
    // open() makes the box window-modal: without a window it must block the whole program.
    if (parent) {
        box->open();
    } else {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
}

void MessageBoxAlerter::showProgress(const std::optional<std::string>&, const std::optional<std::string>&,
                                     std::shared_ptr<ProgressUpdatable>)
{
}

} // namespace glyphora
