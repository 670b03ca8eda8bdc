#include "ui/alerts/qt/NameViewController.h"

#include "ui/alerts/ConfirmStyle.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/controls/qt/TextField.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace glyphora {

NameViewController::NameViewController() = default;

NameViewController::~NameViewController()
{
    // Through QWidget: the view may be part way through its teardown.
    if (viewWidget_ && !viewWidget_->parentWidget())
        delete viewWidget_.data();
    else if (!viewWidget_ && textField_ && !textField_->parentWidget())
        delete textField_;
}

PopoverView* NameViewController::view()
{
    if (view_)
        return view_.data();
    const Theme& theme = Theme::current();
    auto* root = new PopoverView(toQColor(theme.PopoverBase));
    root->setObjectName(QStringLiteral("namePopover"));
    view_ = root;
    viewWidget_ = root;
    QLineEdit* field = textField();
    field->setParent(root);
    const int inset = static_cast<int>(popoversizes::nameInset);
    const int width = static_cast<int>(popoversizes::nameFieldWidth);
    const int height = static_cast<int>(popoversizes::nameFieldHeight);
    field->setGeometry(inset, inset, width, height);
    root->setFixedSize(width + 2 * inset, height + 2 * inset);
    return root;
}

TextField* NameViewController::textField()
{
    if (textField_)
        return textField_;
    const Theme& theme = Theme::current();
    textField_ = new TextField(3, 6);
    textField_->setObjectName(QStringLiteral("nameField"));
    // The tag mark in front of the name.
    textField_->setIcon(ImageResourceCache::shared().image(ImageResource::hashtagMiniTemplate, toQColor(theme.Action)));
    QPalette palette = textField_->palette();
    palette.setColor(QPalette::Base, toQColor(theme.TextFieldBackground));
    palette.setColor(QPalette::Text, toQColor(theme.Action));
    palette.setColor(QPalette::PlaceholderText, toQColor(theme.TextFieldPlaceholder));
    textField_->setPalette(palette);
    connect(textField_, &QLineEdit::returnPressed, this, [this] { onChange(); });
    // A refusal is about the text as it was.
    connect(textField_, &QLineEdit::textEdited, this, [this] { showRefusal({}); });
    return textField_;
}

void NameViewController::showRefusal(const QString& message)
{
    if (!view_ || (message.isEmpty() && (!refusal_ || refusal_->isHidden())))
        return;
    const int inset = static_cast<int>(popoversizes::nameInset);
    const int width = static_cast<int>(popoversizes::nameFieldWidth);
    const int height = static_cast<int>(popoversizes::nameFieldHeight);
    if (!refusal_) {
        refusal_ = new QLabel(view_);
        refusal_->setObjectName(QStringLiteral("nameRefusal"));
        refusal_->setWordWrap(true);
        QFont small = refusal_->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        refusal_->setFont(small);
        QPalette palette = refusal_->palette();
        palette.setColor(QPalette::WindowText, toQColor(Theme::current().Label));
        refusal_->setPalette(palette);
    }
    refusal_->setText(message);
    refusal_->setVisible(!message.isEmpty());
    const int below = message.isEmpty() ? 0 : refusal_->heightForWidth(width) + inset / 2;
    refusal_->setGeometry(inset, inset + height + inset / 2, width, std::max(0, below - inset / 2));
    view_->setFixedSize(width + 2 * inset, height + 2 * inset + below);
    // The popover's frame takes the content's new size.
    if (QWidget* frame = view_->window(); frame && frame != view_)
        frame->adjustSize();
}

void NameViewController::focus()
{
    QLineEdit* field = textField();
    if (!field->window() || !field->window()->isVisible() || !field->isVisible())
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->end(false);
}

void NameViewController::onChange()
{
    // From a copy: the name may close the popover that owns this controller.
    if (auto confirm = onConfirm)
        confirm(textField_->text());
}

} // namespace glyphora
