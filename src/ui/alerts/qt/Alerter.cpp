#include "ui/alerts/qt/Alerter.h"

#include "foundation/Logger.h"
#include "ui/alerts/AlertLayout.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/alerts/qt/DestructiveAnswer.h"
#include "ui/alerts/qt/MessageViewController.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/frames/qt/SheetWindow.h"
#include "ui/alerts/qt/QuestionQueue.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

constexpr int dialogTextWidth = 360;
// The widest a list of one line grows.
constexpr int maxSingleLineWidth = 560;
constexpr double accessoryCornerRadius = 8;

QStyle::StandardPixmap iconFor(Alert::Style style)
{
    switch (style) {
    case Alert::Style::informational:
        return QStyle::SP_MessageBoxInformation;
    case Alert::Style::critical:
        return QStyle::SP_MessageBoxCritical;
    case Alert::Style::warning:
        break;
    }
    return QStyle::SP_MessageBoxWarning;
}

QLabel* plainLabel(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(toQString(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(dialogTextWidth);
    return label;
}

// The alert: answers by the index of the button that ended it.
class AlertDialog final : public QDialog {
public:
    AlertDialog(const Alert& alert, bool withHelp, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QApplication::applicationDisplayName());
        auto* columns = new QHBoxLayout(this);
        columns->setContentsMargins(20, 20, 20, 16);
        columns->setSpacing(16);
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(iconFor(alert.style), nullptr, this).pixmap(48, 48));
        icon->setAlignment(Qt::AlignTop);
        columns->addWidget(icon, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(10);
        columns->addLayout(texts, 1);
        auto* title = plainLabel(alert.messageText, this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setObjectName(QStringLiteral("alertTitle"));
        texts->addWidget(title);
        if (!alert.informativeText.empty()) {
            auto* informative = plainLabel(alert.informativeText, this);
            informative->setObjectName(QStringLiteral("alertInformativeText"));
            texts->addWidget(informative);
        }
        if (alert.listAccessory) {
            accessory_ = Alerter::listAccessory(*alert.listAccessory);
            accessory_->setParent(this);
            texts->addWidget(accessory_, 0, Qt::AlignLeft);
        }
        if (alert.showsSuppressionButton) {
            suppression_ = new QCheckBox(
                uiText("alert.suppression", "Do not ask again", "Check box of an alert that can be silenced"), this);
            texts->addWidget(suppression_);
        }

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        if (withHelp) {
            help_ = new QPushButton(uiText("alert.help", "Help", "Button that opens the help page of an alert"), this);
            help_->setAutoDefault(false);
            buttons->addWidget(help_);
        }
        buttons->addStretch(1);
        std::vector<std::string> titles = alert.buttons;
        if (titles.empty())
            titles.push_back(toUtf8(uiText("alert.ok", "OK", "The single button of an alert")));
        const alertlayout::AlertAnswers answers = alertlayout::alertAnswers(alert);
        for (std::size_t index = 0; index < titles.size(); ++index) {
            auto* button = new QPushButton(toQString(titles[index]), this);
            button->setObjectName(QStringLiteral("alertButton%1").arg(index));
            buttons_.push_back(button);
            connect(button, &QPushButton::clicked, this, [this, index] {
                answer_ = static_cast<int>(index);
                accept();
            });
            if (answers.destructive == index)
                markDestructive(*button);
        }
        escapeAnswer_ = static_cast<int>(answers.escape);
        // The first button goes rightmost, the others to its left in order.
        for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
            buttons->addWidget(*it);
        if (answers.preferred) {
            QPushButton* chosen = buttons_[*answers.preferred];
            chosen->setDefault(true);
            chosen->setFocus();
        }
        texts->addLayout(buttons);
    }

    QPushButton* helpButton() const { return help_; }

    AlertResponse response() const
    {
        AlertResponse response;
        // Escape and the close button answer the last safe button.
        const int index = answer_.value_or(escapeAnswer_);
        response.code = AlertResponse::firstButton + index;
        response.suppressionChecked = suppression_ && suppression_->isChecked();
        return response;
    }

private:
    std::vector<QPushButton*> buttons_;
    QPushButton* help_ = nullptr;
    QCheckBox* suppression_ = nullptr;
    QWidget* accessory_ = nullptr;
    std::optional<int> answer_;
    int escapeAnswer_ = 0;
};

// The text of the list: never takes the focus from the alert's buttons.
class AlertTextView final : public QPlainTextEdit {
public:
    explicit AlertTextView(QWidget* parent) : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
};

// Hangs the dialog from the window's toolbar where the window carries
// sheets; elsewhere it opens where the window system puts it.
void openSheet(QWidget& window, QDialog& dialog)
{
    auto* host = dynamic_cast<SheetWindow*>(window.window());
    if (!host || !host->presentSheet(dialog))
        dialog.open();
}

} // namespace

Alerter::Alerter(WindowResolver windowResolver, LinkOpener openLink)
    : windowResolver_(std::move(windowResolver)), state_(std::make_shared<State>())
{
    state_->openLink = openLink ? std::move(openLink) : [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

const std::optional<std::string>& Alerter::help() const { return state_->help; }

void Alerter::openHelp(const State& state)
{
    if (state.help && alertlayout::isOpenableHelpLink(*state.help))
        state.openLink(QUrl(toQString(*state.help), QUrl::StrictMode));
}

bool Alerter::alertShowHelp()
{
    openHelp(*state_);
    return true;
}

void Alerter::show(const Alert& alert, const std::optional<std::string>& help,
                   std::function<void(AlertResponse)> onResponse)
{
    // One question at a time: this one shows once any open one has ended.
    questionqueue::ask([resolver = windowResolver_, state = state_, alert, help,
                        onResponse = std::move(onResponse)]() mutable -> QDialog* {
        return present(resolver, state, alert, help, std::move(onResponse));
    });
}

QDialog* Alerter::present(const WindowResolver& windowResolver, const std::shared_ptr<State>& state,
                          const Alert& alert, const std::optional<std::string>& help,
                          std::function<void(AlertResponse)> onResponse)
{
    if (help)
        state->help = help;
    QWidget* window = windowResolver ? windowResolver() : nullptr;
    const bool asSheet = window && window->isVisible();
    auto* dialog = new AlertDialog(alert, help.has_value(), asSheet ? window->window() : nullptr);
    if (QPushButton* helpButton = dialog->helpButton()) {
        // The service may be gone while its last alert is still up: the
        // button reads the shared state, never the service.
        QObject::connect(helpButton, &QPushButton::clicked, dialog, [state] { openHelp(*state); });
    }
    auto finish = [state, onResponse = std::move(onResponse)](AlertResponse response) {
        state->help.reset();
        if (onResponse)
            onResponse(response);
    };

    if (asSheet) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, finish] { finish(dialog->response()); });
        openSheet(*window, *dialog);
        return dialog;
    }
    Logger::warning({missingWindowWarning});
    dialog->setWindowModality(Qt::ApplicationModal);
    // The nested loop runs the main queue too (the pump hooks the event loop).
    dialog->exec();
    const AlertResponse response = dialog->response();
    delete dialog;
    finish(response);
    return nullptr;
}

QWidget* Alerter::listAccessory(const std::vector<std::string>& items)
{
    const Size size = alertlayout::listAccessorySize(items);
    const QSize frame(static_cast<int>(size.width), static_cast<int>(size.height));
    const QColor base = toQColor(Theme::current().Base);

    auto* container = new ContainerView;
    container->setObjectName(QStringLiteral("alertListAccessory"));
    container->setColor(base);
    container->setCornerRadius(accessoryCornerRadius);
    container->setFixedSize(frame);
    auto* layout = new QVBoxLayout(container);
    // Keeps the text clear of the rounded corners.
    layout->setContentsMargins(3, 5, 3, 5);

    auto* text = new AlertTextView(container);
    QFont font = text->font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2));
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Window, base);
    text->setPalette(palette);
    text->setBackgroundVisible(false);
    QStringList lines;
    for (const auto& item : items)
        lines << toQString(item);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    if (items.size() == 1) {
        // One line (a folder's path, a file): whole on its line, never
        // broken at one of its separators; the box widens to it, and a
        // longer line scrolls.
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        const int wanted = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(lines.front()))) +
                           2 * static_cast<int>(text->document()->documentMargin()) + 12;
        container->setFixedWidth(std::clamp(wanted, frame.width(), maxSingleLineWidth));
    }
    // 4 points between the lines, as between paragraphs.
    QTextCursor cursor(text->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setBottomMargin(4);
    cursor.mergeBlockFormat(spacing);
    text->moveCursor(QTextCursor::Start);
    layout->addWidget(text);
    return container;
}

void Alerter::showProgress(const std::optional<std::string>& title, const std::optional<std::string>& message,
                           std::shared_ptr<ProgressUpdatable> progression)
{
    auto observable = std::dynamic_pointer_cast<ProgressObservable>(progression);
    if (!observable) {
        // Nothing could tell the sheet that the work is over: it would stay
        // up for good.
        Logger::warning({"Progress sheet needs an observable progression"});
        return;
    }
    showProgress(title, message, std::move(observable));
}

void Alerter::showProgress(const std::optional<std::string>& title, const std::optional<std::string>& message,
                           std::shared_ptr<ProgressObservable> progression)
{
    QWidget* window = windowResolver_ ? windowResolver_() : nullptr;
    if (!window || !progression)
        return;
    auto* sheet = new QDialog(window->window());
    sheet->setObjectName(QStringLiteral("progressSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QSize contentSize(static_cast<int>(alertlayout::progressSheetSize.width),
                            static_cast<int>(alertlayout::progressSheetSize.height));
    sheet->setFixedSize(contentSize);

    auto* panel = new MessageViewController(nullptr, nullptr);
    panel->setParent(sheet);
    panel->showImage = false;
    panel->applyTheme();
    std::vector<std::string> messages;
    if (message && !message->empty())
        messages.push_back(*message);
    panel->show(title.value_or(std::string()), messages, *sheet, nullptr, progression);

    QPointer<QDialog> target(sheet);
    auto token = progression->observe([target, progression = std::weak_ptr<ProgressObservable>(progression)](float) {
        auto observed = progression.lock();
        if (target && observed && observed->state() == ProgressState::finished)
            target->accept();
    });
    QObject::connect(sheet, &QDialog::finished, sheet, [token] {
        token->cancel();
        Logger::debug({progressSheetDone});
    });
    openSheet(*window, *sheet);
    // Work that finished before the sheet began will not report again.
    if (progression->state() == ProgressState::finished)
        sheet->accept();
}

} // namespace glyphora
