#include "integration/qt/ActivationSettingsPane.h"

#include "foundation/FileSystemHelpers.h"
#include "settings/qt/SettingsDivider.h"
#include "settings/qt/SettingsRow.h"
#include "ui/theme/qt/LegibleColours.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace glyphora {

namespace {

constexpr int iconSide = 25;

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A grey hint line; `background` is the colour role it sits on.
QLabel* infoLabel(const QString& text, QWidget* parent, QPalette::ColorRole background = QPalette::Window)
{
    auto* label = plainLabel(text, parent);
    label->setWordWrap(true);
    useHintColour(*label, background);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

// Controls one under the other, as one control of a row.
QWidget* stacked(const std::vector<QWidget*>& controls)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget* control : controls)
        layout->addWidget(control);
    return column;
}

QIcon installedIcon(const std::string& icon)
{
    const auto name = toQString(icon);
    if (name.startsWith(QLatin1Char('/')))
        return QIcon(name);
    return QIcon::fromTheme(name);
}

} // namespace

QIcon programBadge(const QString& name, const QPalette& palette)
{
    // The capitals of the last word ("Adobe InDesign" gives "ID"), else its first letter.
    const auto words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString last = words.isEmpty() ? name : words.back();
    QString initials;
    for (const QChar c : last)
        if (c.isUpper() && initials.size() < 2)
            initials += c;
    if (initials.isEmpty() && !last.isEmpty())
        initials = last.front().toUpper();
    QPixmap pixmap(iconSide * 2, iconSide * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(1, 1, iconSide - 2, iconSide - 2), 6, 6);
    painter.fillPath(badge, palette.color(QPalette::Highlight));
    painter.setPen(palette.color(QPalette::HighlightedText));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, iconSide, iconSide), Qt::AlignCenter, initials);
    painter.end();
    return QIcon(pixmap);
}

ActivationSettingsPane::ActivationSettingsPane(std::shared_ptr<ActivationSettingsModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), scriptsFolder_(model_->scriptsFolder())
{
    // The form of the other panes: captions in a right-aligned column, the
    // controls beside them, each explanation under its control.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(20, 20, 20, 20);

    // Manual activation.
    persistent_ = new QRadioButton(uiText("settings.activation.persistent", "Prefer persistent activations",
                                          "Option: activations that last until deactivated"));
    temporary_ = new QRadioButton(uiText("settings.activation.temporary", "Prefer temporary activations",
                                         "Option: activations for the session only"));
    auto* manual = new QButtonGroup(this);
    manual->addButton(persistent_);
    manual->addButton(temporary_);
    layout->addWidget(new Settings::Row(
        uiText("settings.activation.manual", "Manual activation:",
               "Title of the choice between persistent and temporary activation"),
        uiText("settings.activation.persistent.info",
               "Persistent activations stay activated until you deactivate them. Temporary activations end when you "
               "log out or restart the computer.",
               "Explanation below the manual activation options"),
        stacked({persistent_, temporary_})));
    clearOnQuit_ = new QCheckBox(uiText("settings.activation.temporary.clear", "Clear temporary activations on quit",
                                        "Toggle: deactivate temporary activations when the program quits"));
    layout->addWidget(new Settings::Row(
        std::nullopt,
        uiText("settings.activation.temporary.clear.info",
               "Deactivate temporarily activated fonts when Glyphora quits instead of only when you log out or "
               "restart the computer.",
               "Explanation below the toggle that clears temporary activations"),
        clearOnQuit_));
    connect(persistent_, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            ActivationSettingsModel::setPrefersTemporaryActivation(false);
    });
    connect(temporary_, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            ActivationSettingsModel::setPrefersTemporaryActivation(true);
    });
    connect(clearOnQuit_, &QCheckBox::toggled, this,
            [](bool on) { ActivationSettingsModel::setClearsTemporaryOnQuit(on); });

    layout->addWidget(new Settings::Divider(true));

    // Automatic activation.
    auto* list = new QFrame;
    list->setFrameShape(QFrame::StyledPanel);
    list->setAutoFillBackground(true);
    list->setBackgroundRole(QPalette::Base);
    list->setFixedWidth(Settings::Row::controlWidth);
    auto* rows = new QVBoxLayout(list);
    rows->setSpacing(2);
    rows->addWidget(infoLabel(uiText("settings.activation.auto.info",
                                     "Automatically activate fonts that are requested by the apps below.",
                                     "Explanation at the top of the list of programs"),
                              list, QPalette::Base));
    rows->addSpacing(6);
    const auto apps = model_->apps();
    for (const auto& app : apps) {
        const auto name = toQString(app.name);
        const QIcon icon = app.icon ? installedIcon(*app.icon) : QIcon();
        // Each of these programs is served through a helper of its own: say
        // which, and where it goes when it is missing.
        const QString info =
            app.helperReady
                ? uiText("settings.activation.auto.helper.ready", "Served by the helper \u201C%1\u201D.",
                         "Below a program's row; gets the helper's file name")
                      .arg(toQString(app.helper))
                : uiText("settings.activation.auto.helper.missing",
                         "Needs the helper \u201C%1\u201D in %2 before it can be turned on.",
                         "Below a program's row; gets the helper's file name and the scripts folder")
                      .arg(toQString(app.helper), toQString(abbreviatingHome(scriptsFolder_.string())));
        rows->addWidget(makeAppRow(app.id, name, icon.isNull() ? programBadge(name, palette()) : icon, info));
        helperReady_[app.id] = app.helperReady;
    }
    if (apps.empty())
        rows->addWidget(infoLabel(uiText("settings.activation.auto.none",
                                         "None of the programs that need a helper is installed.",
                                         "In the list of programs when no program served by a helper is installed"),
                                  list, QPalette::Base));
    rows->addSpacing(10);
    const auto otherApps = uiText("settings.activation.auto.general", "Other apps",
                                  "Row of every other program that asks Glyphora for fonts");
    rows->addWidget(makeAppRow(
        ClientApp::System, otherApps, programBadge(QStringLiteral("+"), palette()),
        uiText("settings.activation.auto.general.info",
               "Allow any app to request fonts when opening documents. The fonts are available to the requesting "
               "app only and do not show up as activated in Glyphora.",
               "Explanation of the row of every other program")));
    rows->addStretch();
    layout->addWidget(new Settings::Row(
        uiText("settings.activation.auto", "Auto activation:",
               "Title of the list of programs whose fonts are activated automatically"),
        std::nullopt, list));

    layout->addWidget(new Settings::Divider(true));

    // Restore at launch.
    auto* restore = new QButtonGroup(this);
    const std::pair<int, QString> options[] = {
        {0, uiText("settings.activation.restore.ask", "Ask each time", "Restore option: ask")},
        {1, uiText("settings.activation.restore.reactivate", "Always restore activated fonts",
                   "Restore option: reactivate")},
        {2, uiText("settings.activation.restore.ignore", "Keep fonts deactivated", "Restore option: keep")},
    };
    std::vector<QWidget*> choices;
    for (const auto& [value, text] : options) {
        auto* button = new QRadioButton(text);
        restore->addButton(button, value);
        restore_[value] = button;
        choices.push_back(button);
        connect(button, &QRadioButton::toggled, this, [value](bool on) {
            if (on)
                ActivationSettingsModel::setRestoreActivations(value);
        });
    }
    layout->addWidget(new Settings::Row(
        uiText("settings.activation.restore", "Restore activated fonts:",
               "Title of the choice of what happens to fonts deactivated while closed"),
        uiText("settings.activation.restore.info",
               "Restore previously activated fonts that have been deactivated while Glyphora was closed.",
               "Explanation below the restore options"),
        stacked(choices)));
    layout->addStretch();

    QPointer<ActivationSettingsPane> guard(this);
    model_->onChange = [guard] {
        if (guard)
            guard->refresh();
    };
    refresh();
}

QWidget* ActivationSettingsPane::makeAppRow(ClientApp id, const QString& name, const QIcon& icon, const QString& info)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 1, 0, 1);
    auto* iconLabel = new QLabel(row);
    iconLabel->setPixmap(icon.pixmap(iconSide, iconSide));
    iconLabel->setFixedSize(iconSide, iconSide);
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* body = new QVBoxLayout();
    body->setSpacing(3);
    auto* firstLine = new QHBoxLayout();
    firstLine->addWidget(plainLabel(name, row), 1);
    auto* toggle = new QCheckBox(row);
    toggle->setAccessibleName(name);
    firstLine->addWidget(toggle);
    body->addLayout(firstLine);
    if (!info.isEmpty())
        body->addWidget(infoLabel(info, row, QPalette::Base));
    layout->addLayout(body, 1);
    switches_[id] = toggle;
    connect(toggle, &QCheckBox::clicked, this, [this, id](bool on) {
        if (!model_->setEnabled(on, id))
            refresh();
    });
    return row;
}

void ActivationSettingsPane::refresh()
{
    const QSignalBlocker blockPersistent(persistent_);
    const QSignalBlocker blockTemporary(temporary_);
    const QSignalBlocker blockClear(clearOnQuit_);
    const bool temporary = ActivationSettingsModel::prefersTemporaryActivation();
    temporary_->setChecked(temporary);
    persistent_->setChecked(!temporary);
    clearOnQuit_->setChecked(ActivationSettingsModel::clearsTemporaryOnQuit());
    for (const auto& [id, toggle] : switches_) {
        const bool enabled = model_->isEnabled(id);
        toggle->setChecked(enabled);
        // Without its helper a program can only be turned off.
        const auto ready = helperReady_.find(id);
        toggle->setEnabled(ready == helperReady_.end() || ready->second || enabled);
    }
    const int restore = ActivationSettingsModel::restoreActivations();
    for (const auto& [value, button] : restore_) {
        const QSignalBlocker block(button);
        button->setChecked(value == restore);
    }
}

QCheckBox* ActivationSettingsPane::appSwitch(ClientApp app) const
{
    const auto found = switches_.find(app);
    return found == switches_.end() ? nullptr : found->second;
}

QRadioButton* ActivationSettingsPane::restoreButton(int value) const
{
    const auto found = restore_.find(value);
    return found == restore_.end() ? nullptr : found->second;
}

} // namespace glyphora
