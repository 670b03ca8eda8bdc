#include "ui/alerts/qt/ConfirmViewController.h"

#include "ui/alerts/AlertTexts.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/DestructiveAnswer.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/base/qt/QtConversions.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include "ui/controls/qt/Label.h"

#include <QLabel>

#include <cmath>

namespace glyphora {

namespace {

// The popover's buttons: a fill, a title colour and a one-pixel border,
// darker while pressed.
ColorButton* makeButton(const QString& title, const SRGBColor& fill, const SRGBColor& pressed,
                        const SRGBColor& titleColor, const SRGBColor& border, QWidget* parent)
{
    auto* button = new ColorButton(parent);
    button->setText(title);
    button->setNormalColor(toQColor(titleColor));
    button->setPressedColor(toQColor(titleColor));
    ButtonStateValues<QColor> fills;
    fills.normal = toQColor(fill);
    fills.pressed = toQColor(pressed);
    button->setFillColors(fills);
    ButtonStateValues<QColor> borders;
    borders.normal = toQColor(border);
    borders.pressed = toQColor(pressed);
    button->setBorderColors(borders);
    button->setBordered(true);
    button->setRounded(true);
    button->setPadding({2, 8, 2, 8});
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// Return confirms from anywhere in the popover.
class ReturnConfirms final : public QObject {
public:
    explicit ReturnConfirms(ConfirmViewController& controller) : QObject(&controller), controller_(controller) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The key is eaten whatever it answers, so that no focused button
        // presses itself.
        switch (controller_.returnAnswer()) {
        case ConfirmViewController::ReturnAnswer::confirm:
            controller_.clickedConfirm();
            break;
        case ConfirmViewController::ReturnAnswer::cancel:
            controller_.clickedCancel();
            break;
        case ConfirmViewController::ReturnAnswer::none:
            break;
        }
        return true;
    }

private:
    ConfirmViewController& controller_;
};

} // namespace

ConfirmViewController::ConfirmViewController()
    : message(toQString(alerttexts::confirmQuestion())), confirmMessage(toQString(alerttexts::confirmOk())),
      cancelMessage(toQString(alerttexts::confirmCancel()))
{
}

ConfirmViewController::~ConfirmViewController()
{
    // A view still in a popover goes with the popover; an unused one goes here.
    // Through QWidget: the view may be part way through its teardown.
    if (viewWidget_ && !viewWidget_->parentWidget())
        delete viewWidget_.data();
}

PopoverView* ConfirmViewController::view()
{
    if (!view_)
        build();
    return view_.data();
}

void ConfirmViewController::build()
{
    const Theme& theme = Theme::current();
    style_ = ConfirmStyle::make({isWarning, highlightedConfirmStyle, showCancel, showMessage}, theme);
    auto* root = new PopoverView(toQColor(style_.background));
    root->setObjectName(QStringLiteral("confirmPopover"));
    view_ = root;
    viewWidget_ = root;
    const int s = static_cast<int>(style_.spacing);
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(s, s, s, s);
    grid->setHorizontalSpacing(s);
    grid->setVerticalSpacing(s);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    int row = 0;
    if (showMessage) {
        // The interface's regular label, in the message's colour.
        auto* label = new Label(message, Label::Variant::regular, root);
        label->setWordWrap(true);
        label->setMinimumWidth(static_cast<int>(popoversizes::messageMinWidth));
        label->setTextColor(toQColor(style_.messageText));
        label_ = label;
        grid->addWidget(label_, row++, 0, 1, 2);
    }
    const SRGBColor defaultTitle = theme.Action;
    const SRGBColor defaultBorder = theme.Interface;
    if (showCancel) {
        cancelButton_ = makeButton(cancelMessage, style_.buttonFill, style_.buttonPressed, defaultTitle,
                                   style_.cancelBorder.value_or(defaultBorder), root);
        cancelButton_->setObjectName(QStringLiteral("cancelButton"));
        connect(cancelButton_, &QAbstractButton::clicked, this, [this] { clickedCancel(); });
        grid->addWidget(cancelButton_, row, 0);
    }
    confirmButton_ = makeButton(confirmMessage, style_.buttonFill, style_.buttonPressed,
                                style_.confirmTitle.value_or(defaultTitle), style_.confirmBorder.value_or(defaultBorder),
                                root);
    confirmButton_->setObjectName(QStringLiteral("confirmButton"));
    connect(confirmButton_, &QAbstractButton::clicked, this, [this] { clickedConfirm(); });
    if (showCancel)
        grid->addWidget(confirmButton_, row, 1);
    else
        grid->addWidget(confirmButton_, row, 0, 1, 2);
    if (destructiveConfirm)
        markDestructive(*confirmButton_);
    if (destructiveCancel && cancelButton_)
        markDestructive(*cancelButton_);
    if (destructiveConfirm && cancelButton_ && !destructiveCancel)
        root->setFocusProxy(cancelButton_);

    auto* returnConfirms = new ReturnConfirms(*this);
    root->installEventFilter(returnConfirms);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(returnConfirms);
}

ConfirmViewController::ReturnAnswer ConfirmViewController::returnAnswer() const
{
    if (!destructiveConfirm)
        return ReturnAnswer::confirm;
    if (showCancel && !destructiveCancel)
        return ReturnAnswer::cancel;
    return ReturnAnswer::none;
}

// The answer may close the sheet and delete this controller with its
// handler: the handler runs from a copy.
void ConfirmViewController::clickedConfirm()
{
    if (auto confirm = onConfirm)
        confirm(true);
}

void ConfirmViewController::clickedCancel()
{
    if (auto confirm = onConfirm)
        confirm(false);
}

} // namespace glyphora
