#pragma once
// The feedback form: ordinary feedback (name, e-mail address and text all
// required) or, with a crash event's reference, an issue report (an e-mail
// address or a text is enough). The delegate sends; the outcome comes back
// on the main queue as an alert. The help button shows the profile that goes
// with every message. Closing only hides the window; the typed message stays
// until it is sent (or the window is shown for another report).

#include "support/FeedbackReporter.h"

#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QFrame;

namespace glyphora {

class Alerting;
class PopoverController;

class FeedbackWindow final : public QWidget {
public:
    static constexpr int maxTextLength = 10'000;

    explicit FeedbackWindow(QWidget* parent = nullptr);
    ~FeedbackWindow() override;

    // Held, not owned: the reporter outlives its window.
    void setDelegate(FeedbackWindowDelegate* delegate) { delegate_ = delegate; }
    void show(std::optional<std::string> reference);
    void configure();
    void send();
    void validateEmail();
    void validateName();
    void validateContent();
    void showProfileInfo();
    void showResult(std::exception_ptr error);

    const std::optional<std::string>& reference() const { return reference_; }
    bool isFormEnabled() const { return isEnabled_; }
    void setFormEnabled(bool enabled);

    QLineEdit* nameField() const { return nameField_; }
    QLineEdit* emailField() const { return emailField_; }
    QPlainTextEdit* contentField() const { return contentField_; }
    QPushButton* sendButton() const { return sendButton_; }
    QToolButton* helpButton() const { return helpButton_; }
    QLabel* titleLabel() const { return title_; }
    // Whether a field (or the text's frame) is marked as needing attention.
    static bool isMarked(const QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyAppearance();
    void mark(QWidget* field, bool marked);
    std::optional<std::string> trimmedEmail() const;
    std::optional<std::string> trimmedName() const;
    std::optional<std::string> trimmedText() const;
    bool textFits(const std::string& text) const;

    QLabel* title_;
    QLabel* subtitle_;
    QLineEdit* nameField_;
    QLineEdit* emailField_;
    QFrame* contentBorderView_;
    QPlainTextEdit* contentField_;
    QLabel* includeProfileText_;
    QToolButton* helpButton_;
    QPushButton* sendButton_;
    FeedbackWindowDelegate* delegate_ = nullptr;
    std::optional<std::string> reference_;
    bool isEnabled_ = true;
    std::shared_ptr<Alerting> alerts_;
    std::unique_ptr<PopoverController> popover_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace glyphora
