#pragma once
// Popover content that asks to confirm or cancel one action: a question, a
// confirm button (also Return) and an optional cancel button, plain or as a
// warning. A button whose answer removes or destroys something is marked so
// (ui/alerts/qt/DestructiveAnswer) and Return never presses it: Return then answers
// with the cancel button, which has the focus, or, when that one is
// destructive too, does nothing. The owner sets the fields, takes view() into a popover and closes
// the popover itself from onConfirm; the controller never closes anything.
// The view is built on the first view() from the fields at that moment.
// Main thread.

#include "ui/alerts/ConfirmStyle.h"
#include "ui/controls/qt/ColorButton.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace glyphora {


class PopoverView;

class ConfirmViewController final : public QObject {
public:
    ConfirmViewController();
    ~ConfirmViewController() override;

    // True from the confirm button, false from the cancel button.
    std::function<void(bool)> onConfirm;
    bool isWarning = false;
    bool highlightedConfirmStyle = true;
    bool showCancel = true;
    bool showMessage = true;
    // The answers that remove or destroy something.
    bool destructiveConfirm = false;
    bool destructiveCancel = false;
    QString message;
    QString confirmMessage;
    QString cancelMessage;

    PopoverView* view();
    // Made with the view; none before (and the label none without a message,
    // the cancel button none without cancel).
    QLabel* label() const { return label_; }
    ColorButton* confirmButton() const { return confirmButton_; }
    ColorButton* cancelButton() const { return cancelButton_; }
    // The style the view was made with.
    const ConfirmStyle& style() const { return style_; }

    void clickedConfirm();
    void clickedCancel();
    // What Return does: the safe answer, or nothing when neither is safe.
    enum class ReturnAnswer { confirm, cancel, none };
    ReturnAnswer returnAnswer() const;

private:
    void build();

    QPointer<PopoverView> view_;
    QPointer<QWidget> viewWidget_;
    QLabel* label_ = nullptr;
    ColorButton* confirmButton_ = nullptr;
    ColorButton* cancelButton_ = nullptr;
    ConfirmStyle style_;
};

} // namespace glyphora
