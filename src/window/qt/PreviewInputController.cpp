#include "window/qt/PreviewInputController.h"

#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "preview/PreviewChooser.h"
#include "preview/qt/TextLayoutQtMenus.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/controls/qt/TextField.h"
#include "ui/base/qt/UiText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyle>

namespace glyphora {

PreviewInputController::PreviewInputController(QWidget* parent)
    : QWidget(parent), input_(new TextField(3, 6)), chooserButton_(new ColorButton)
{
    input_->setPlaceholderText(uiText("tools.preview.placeholder", "Type your preview text",
                                      "Placeholder of the preview text field"));
    input_->installEventFilter(this);
    chooserButton_->setBordered(false);
    // Tab goes on from the field to the chooser, whose ring shows the focus.
    chooserButton_->setFocusPolicy(Qt::TabFocus);
    chooserButton_->installEventFilter(this);
    chooserButton_->setImage(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(12, 12).toImage(), true);
    chooserButton_->setToolTip(uiText("tools.preview.samples", "Choose a sample text", "Tool tip of the sample chooser button"));
    setOnShowChooser([this](QWidget& button) {
        makeChooserMenu()->popup(button.mapToGlobal(QPoint(0, button.height())));
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(input_, 1);
    layout->addWidget(chooserButton_);

    connect(input_, &QLineEdit::textEdited, this, [this] { typed(); });
    connect(chooserButton_, &QAbstractButton::clicked, this, [this] {
        if (showChooser_)
            showChooser_(*chooserButton_);
    });
}

void PreviewInputController::setCurrentContent(const DisplayContent& content)
{
    content_ = content;
    const auto* text = std::get_if<DisplayContent::Text>(&content.value);
    input_->setText(text ? toQString(text->text) : QString());
}

void PreviewInputController::chooseContent(const DisplayContent& content)
{
    setCurrentContent(content);
    if (delegate)
        delegate->previewContentChanged(content_);
}

QMenu* PreviewInputController::makeChooserMenu()
{
    QPointer<PreviewInputController> self(this);
    auto chooser = std::make_shared<PreviewChooser>(
        Preferences::shared(),
        [self](const DisplayContent& content) {
            if (self)
                self->chooseContent(content);
        },
        content_, /*showRate*/ false);
    QMenu* menu = makePreviewChooserQMenu(*chooser, nullptr, QString(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's rows act on the chooser: it lives as long as the menu.
    connect(menu, &QObject::destroyed, menu, [chooser] {});
    return menu;
}

void PreviewInputController::setOnShowChooser(std::function<void(QWidget& button)> show)
{
    showChooser_ = std::move(show);
    chooserButton_->setEnabled(static_cast<bool>(showChooser_));
}

void PreviewInputController::typed()
{
    content_ = DisplayContent::text(trimmingWhiteSpaceAndNewlines(toUtf8(input_->text())));
    if (delegate)
        delegate->previewContentChanged(content_);
}

bool PreviewInputController::eventFilter(QObject* watched, QEvent* event)
{
    // Down (or Alt+Down, as a drop-down list opens) opens the chooser as
    // Space and Return do; its arrows then walk the samples.
    if (watched == chooserButton_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        const bool down = key->key() == Qt::Key_Down && (held == Qt::NoModifier || held == Qt::AltModifier);
        const bool press = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && held == Qt::NoModifier;
        if ((down || press) && chooserButton_->isEnabled()) {
            chooserButton_->click();
            return true;
        }
    }
    if (watched == input_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (delegate)
                delegate->previewEditingEnded();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace glyphora
