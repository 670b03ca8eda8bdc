#include "ui/qt/NameViewController.h"

#include "ui/ConfirmStyle.h"
#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/PopoverView.h"

#include <QLineEdit>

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

QLineEdit* NameViewController::textField()
{
    if (textField_)
        return textField_;
    const Theme& theme = Theme::current();
    textField_ = new QLineEdit;
    textField_->setObjectName(QStringLiteral("nameField"));
    // Room for the tag mark drawn in front of the name.
    textField_->setTextMargins(6, 0, 6, 0);
    QPalette palette = textField_->palette();
    palette.setColor(QPalette::Base, toQColor(theme.TextFieldBackground));
    palette.setColor(QPalette::Text, toQColor(theme.Action));
    palette.setColor(QPalette::PlaceholderText, toQColor(theme.TextFieldPlaceholder));
    textField_->setPalette(palette);
    textField_->setFrame(false);
    connect(textField_, &QLineEdit::returnPressed, this, [this] { onChange(); });
    return textField_;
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
