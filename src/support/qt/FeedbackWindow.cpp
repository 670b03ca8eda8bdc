#include "support/qt/FeedbackWindow.h"

#include "ui/controls/qt/TextView.h"

#include "foundation/Alerting.h"
#include "foundation/FileAccessor.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/ServiceSettings.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "locations/ExtendedSandboxProtector.h"
#include "base/dispatch/DispatchQueue.h"
#include "support/qt/FeedbackInfoView.h"
#include "ui/theme/Theme.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowPlacer.h"
#include "ui/frames/qt/WindowHelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace glyphora {

namespace {

// The address that ends the failure message.
constexpr const char* supportAddress = "support@glyphora.app";

std::optional<std::string> nonEmptyTrimmed(const QString& text)
{
    std::string trimmed = trimmingWhiteSpaceAndNewlines(text.toStdString());
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

QString css(const SRGBColor& color) { return toQColor(color).name(QColor::HexArgb); }

} // namespace

FeedbackWindow::FeedbackWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), title_(new QLabel(this)), subtitle_(new QLabel(this)),
      nameField_(new QLineEdit(this)), emailField_(new QLineEdit(this)), contentBorderView_(new QFrame(this)),
      contentField_(new TextView(contentBorderView_)), includeProfileText_(new QLabel(this)),
      helpButton_(new QToolButton(this)), sendButton_(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("Feedback"));
    setObjectName(QStringLiteral("FeedbackWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    alerts_ = std::make_shared<Alerter>([this]() -> QWidget* { return isVisible() ? this : nullptr; });

    QFont heading = title_->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    heading.setBold(true);
    title_->setFont(heading);
    subtitle_->setWordWrap(true);
    nameField_->setPlaceholderText(uiText("feedback.name", "Name", "Feedback reporter name field placeholder"));
    emailField_->setPlaceholderText(uiText("feedback.email", "Email", "Feedback reporter email field placeholder"));
    nameField_->installEventFilter(this);
    emailField_->installEventFilter(this);
    contentField_->installEventFilter(this);
    contentField_->setPlaceholderText(QStringLiteral("Your Message"));
    QFont textFont = contentField_->font();
    // 13 pixels: a little above the fields' text; 13 typographic points would
    // dwarf it on a 96 dpi screen.
    textFont.setPixelSize(13);
    contentField_->setFont(textFont);
    contentField_->setFrameShape(QFrame::NoFrame);
    contentField_->document()->setDocumentMargin(6);
    contentBorderView_->setObjectName(QStringLiteral("contentBorderView"));
    auto* borderLayout = new QVBoxLayout(contentBorderView_);
    borderLayout->setContentsMargins(0, 1, 0, 1);
    borderLayout->addWidget(contentField_);

    // A small round help button beside the note, as the desktop draws help buttons.
    helpButton_->setObjectName(QStringLiteral("profileHelp"));
    helpButton_->setText(QStringLiteral("?"));
    helpButton_->setToolTip(uiText("feedback.profile.help", "Show what is sent", "Feedback reporter profile button"));
    helpButton_->setAutoRaise(true);
    QObject::connect(helpButton_, &QToolButton::clicked, this, [this] { showProfileInfo(); });
    QObject::connect(sendButton_, &QPushButton::clicked, this, [this] { send(); });
    sendButton_->setDefault(true);

    auto* fields = new QHBoxLayout;
    fields->addWidget(nameField_);
    fields->addWidget(emailField_);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(6);
    footer->addWidget(includeProfileText_);
    footer->addWidget(helpButton_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    footer->addWidget(sendButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addWidget(contentBorderView_, 1);
    layout->addLayout(footer);
    resize(520, 460);
    closeOnEscape(*this);
    configure();
    applyAppearance();
}

FeedbackWindow::~FeedbackWindow() { *alive_ = false; }

bool FeedbackWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == nameField_)
            validateName();
        else if (watched == emailField_)
            validateEmail();
        else if (watched == contentField_)
            validateContent();
    }
    return QWidget::eventFilter(watched, event);
}

void FeedbackWindow::applyAppearance()
{
    const Theme& theme = Theme::current();
    const QString text = css(theme.Action);
    const QString placeholder = css(theme.Label);
    setStyleSheet(QStringLiteral("QLineEdit { color: %1; border: 1px solid %3; border-radius: 4px; padding: 3px; }"
                                 "QLineEdit[marked=\"true\"] { border-color: %2; }"
                                 "QFrame#contentBorderView { border-top: 1px solid %3; border-bottom: 1px solid %3; }"
                                 "QFrame#contentBorderView[marked=\"true\"] { border-color: %2; }"
                                 "QPlainTextEdit { color: %1; }"
                                 "QToolButton#profileHelp { color: %1; border: 1px solid %4; border-radius: 9px;"
                                 " min-width: 16px; max-width: 16px; min-height: 16px; max-height: 16px; padding: 0px; }"
                                 "QToolButton#profileHelp:hover, QToolButton#profileHelp:pressed { background: %3; }")
                      .arg(text, css(theme.Secondary), css(theme.Interface), placeholder));
    QPalette palette = nameField_->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(placeholder));
    nameField_->setPalette(palette);
    emailField_->setPalette(palette);
    contentField_->setPalette(palette);
}

void FeedbackWindow::show(std::optional<std::string> reference)
{
    // A message typed for this report stays until it is sent, also when the
    // window was closed after a failed send; another report starts empty.
    if (reference != reference_)
        contentField_->clear();
    reference_ = std::move(reference);
    // The texts first, so that the window's first frame is laid out for them.
    configure();
    // On the main window's screen and in front of it, also when a crash
    // report opens before the main window shows.
    windowplacer::showInFront(*this);
    // What the program holds open: a report of too many open files starts here.
    Support::logger().info({"Sandbox", FileAccessor::shared()->accessedCount(), "extensions",
                            ExtendedSandboxProtector::shared()->count()});
}

void FeedbackWindow::configure()
{
    if (reference_) {
        title_->setText(uiText("feedback.issue.title", "Glyphora Issue Report", "Issue reporter title"));
        subtitle_->setText(uiText("feedback.issue.description",
                                  "Oops, something didn’t go as planned and Glyphora had to quit. Please provide as many "
                                  "details as possible about the actions you’ve taken before quit, so this issue can be "
                                  "investigated. Thanks!",
                                  "Issue reporter description"));
    } else {
        title_->setText(uiText("feedback.title", "Glyphora Feedback", "Feedback reporter title"));
        subtitle_->setText(uiText("feedback.description",
                                  "Please provide a detailed description of your problem, suggestion or question so we "
                                  "can help you as well as possible. Thanks!",
                                  "Feedback reporter description"));
    }
    sendButton_->setText(uiText("feedback.send", "Send", "Feedback reporter send button"));
    includeProfileText_->setText(uiText(
        "feedback.includeProfile", "Includes system profile",
        "Feedback reporter info, sending the message includes information about the current system"));
    auto& prefs = Preferences::shared();
    emailField_->setText(QString::fromStdString(prefs.optionalString(Preferences::userMail()).value_or("")));
    nameField_->setText(QString::fromStdString(prefs.optionalString(Preferences::userName()).value_or("")));
    for (QWidget* field : {static_cast<QWidget*>(nameField_), static_cast<QWidget*>(emailField_),
                           static_cast<QWidget*>(contentBorderView_)})
        mark(field, false);
    setFormEnabled(true);
}

void FeedbackWindow::setFormEnabled(bool enabled)
{
    isEnabled_ = enabled;
    sendButton_->setEnabled(enabled);
    nameField_->setEnabled(enabled);
    emailField_->setEnabled(enabled);
    contentField_->setReadOnly(!enabled);
}

std::optional<std::string> FeedbackWindow::trimmedEmail() const
{
    auto email = nonEmptyTrimmed(emailField_->text());
    if (email && email->find('@') == std::string::npos)
        return std::nullopt;
    return email;
}

std::optional<std::string> FeedbackWindow::trimmedName() const { return nonEmptyTrimmed(nameField_->text()); }

bool FeedbackWindow::textFits(const std::string& text) const { return graphemeCount(text) <= maxTextLength; }

std::optional<std::string> FeedbackWindow::trimmedText() const
{
    auto text = nonEmptyTrimmed(contentField_->toPlainText());
    if (text && !textFits(*text))
        return std::nullopt;
    return text;
}

void FeedbackWindow::send()
{
    const auto email = trimmedEmail();
    const auto name = trimmedName();
    const auto text = trimmedText();
    UserMessage message;
    message.reference = reference_;
    if (!reference_) {
        if (!email || !name || !text) {
            validateEmail();
            validateName();
            validateContent();
            return;
        }
        message = {email, name, text, std::nullopt};
    } else if (email) {
        message = {email, name, text, reference_};
    } else if (text) {
        message = {std::nullopt, name, text, reference_};
    } else {
        Support::logger().warning({"Empty feedback", *reference_});
        close();
        return;
    }
    auto& prefs = Preferences::shared();
    prefs.set(email, Preferences::userMail());
    prefs.set(name, Preferences::userName());
    setFormEnabled(false);
    if (!delegate_) {
        showResult(std::make_exception_ptr(std::runtime_error("no reporter")));
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    delegate_->send(message, [this, alive](std::exception_ptr error) {
        DispatchQueue::main().async([this, alive, error] {
            if (alive.lock())
                showResult(error);
        });
    });
}

void FeedbackWindow::mark(QWidget* field, bool marked)
{
    if (field->property("marked").toBool() == marked)
        return;
    field->setProperty("marked", marked);
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

bool FeedbackWindow::isMarked(const QWidget* field) { return field->property("marked").toBool(); }

void FeedbackWindow::validateEmail() { mark(emailField_, !reference_ && !trimmedEmail()); }

void FeedbackWindow::validateName() { mark(nameField_, !reference_ && !trimmedName()); }

void FeedbackWindow::validateContent()
{
    if (trimmedText()) {
        mark(contentBorderView_, false);
        return;
    }
    // An issue report needs no text; only one too long for the service is marked.
    const bool marked = reference_ ? !textFits(contentField_->toPlainText().toStdString()) : true;
    mark(contentBorderView_, marked);
}

void FeedbackWindow::showProfileInfo()
{
    auto* view = new FeedbackInfoView;
    view->show(delegate_ ? delegate_->profileSegments() : std::vector<ProfileSegment>{});
    popover_ = std::make_unique<PopoverController>(view);
    popover_->show(*helpButton_, helpButton_->rect(), PopoverEdge::top);
}

void FeedbackWindow::showResult(std::exception_ptr error)
{
    std::weak_ptr<bool> alive = alive_;
    Alert alert;
    if (!error) {
        alert.style = Alert::Style::informational;
        alert.messageText =
            uiText("feedback.success.title", "Your message has been sent!", "Feedback success message title").toStdString();
        alert.informativeText =
            uiText("feedback.success.message", "Thanks for the feedback :)", "Feedback success message").toStdString();
        // Sent: the next message starts empty.
        contentField_->clear();
        alerts_->show(alert, std::nullopt, [this, alive](AlertResponse) {
            if (alive.lock())
                close();
        });
        return;
    }
    alert.style = Alert::Style::warning;
    alert.messageText =
        uiText("feedback.fail.title", "Could not send message :(", "Sending feedback failed message title").toStdString();
    // Without the service's address or key nothing left the machine: say so
    // rather than blame the network.
    const auto missing = missingServiceSettings(OutsideService::feedback);
    std::string informative;
    if (!missing.empty()) {
        informative = missingServiceMessage(OutsideService::feedback, missing) + " ";
    } else {
        // The address follows the translated text, so that every language names it.
        informative = uiText("feedback.fail.message",
                             "Please check that your email address is correct and that your computer is connected "
                             "to the internet, then try again. If this keeps happening, please send an email to",
                             "Sending feedback failed message")
                          .toStdString();
        informative.append(" ").append(supportAddress).append(" ");
    }
    if (reference_)
        informative += uiText("feedback.fail.reference", "Reference: %@",
                              "Sending feedback failed issue reference, gets string reference parameter")
                           .replace(QStringLiteral("%@"), QString::fromStdString(*reference_))
                           .toStdString();
    alert.informativeText = informative;
    alerts_->show(alert, std::nullopt, [this, alive](AlertResponse) {
        if (alive.lock())
            setFormEnabled(true);
    });
}

} // namespace glyphora
