#include "window/qt/PreviewOptionsOverlay.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/alerts/qt/ModalController.h"
#include "ui/controls/qt/TextField.h"
#include "window/ToolsController.h"
#include "window/qt/MainViewController.h"
#include "window/qt/ToolsBar.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <memory>

namespace glyphora {

PreviewOptionsOverlay::PreviewOptionsOverlay(MainViewController& view, ToolsBar& tools, Preferences& prefs)
    : view_(&view), tools_(&tools), prefs_(prefs)
{
    view.installEventFilter(this);
    QPointer<PreviewOptionsOverlay> self(this);
    tools.onPreviewOptions = [self] {
        if (self && self->tools_)
            self->showPreviewOptions(self->tools_->previewToggle());
    };
}

PreviewOptionsOverlay::~PreviewOptionsOverlay()
{
    if (panel_)
        panel_->setDelegate(nullptr);
    if (tools_)
        tools_->onPreviewOptions = nullptr;
}

void PreviewOptionsOverlay::showPreviewOptions(QAbstractButton* sender)
{
    if (!view_)
        return;
    Support::logger().info({"Show preview options"});
    if (view_->modal())
        view_->modal()->hide();
    // A second press of the toggle only closes the panel.
    if (sender && sender->isCheckable() && !sender->isChecked())
        return;

    auto* panel = new PreviewOptionsController(this, prefs_);
    if (ToolsController* tools = previewTools())
        panel->update(tools->displayConfig());
    auto modal = std::make_shared<ModalController>();
    modal->entryOffset = -40;
    modal->exitOffset = -30;
    modal->setContentView(panel);
    panel_ = panel;

    view_->showModal(modal);
    // After the main view's own: it gives the focus back to the routes first.
    QPointer<ToolsBar> tools = tools_;
    modal->beforeHide = [hide = modal->beforeHide, tools] {
        if (hide)
            hide();
        if (tools) {
            ColorButton* toggle = tools->previewToggle();
            if (!toggle->isDown())
                toggle->setChecked(false);
            toggle->update();
        }
        Support::logger().info({"Hide preview options"});
    };
    if (tools_) {
        tools_->previewToggle()->setChecked(true);
        tools_->previewToggle()->update();
    }
    if (view_->window()->isVisible())
        panel->inputController().input().setFocus(Qt::OtherFocusReason);
}

ToolsController* PreviewOptionsOverlay::previewTools() { return tools_ ? &tools_->tools() : nullptr; }

ModalController* PreviewOptionsOverlay::previewModal() { return view_ ? view_->modal().get() : nullptr; }

void PreviewOptionsOverlay::setPreviewAlignment(DisplayConfig::Alignment alignment)
{
    if (ToolsController* tools = previewTools())
        tools->setAlignment(alignment);
}

void PreviewOptionsOverlay::showPreviewColors()
{
    if (onShowColors)
        onShowColors();
}

bool PreviewOptionsOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Space that no widget inside the main view took.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            showPreviewOptions(nullptr);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
