#pragma once
// Opens the preview options panel over the main view's routes, in the main
// view's modal overlay, from the toolbar's preview toggle or the Space key
// (pressed on the main view with no modifier, and not taken by the widget
// with the focus). Each opening makes a new panel filled from the tools'
// configuration, closes an open one first and turns the toggle on; hiding
// the panel turns it off again. Pressing the toggle while the panel is open
// only closes it; Space always reopens it.
//
// It is the panel's delegate: the main view's tools, its overlay, the
// alignment, and the colour panel through onShowColors. Main thread only.

#include "window/qt/PreviewOptionsController.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;

namespace glyphora {

class MainViewController;
class Preferences;
class ToolsBar;

class PreviewOptionsOverlay final : public QObject, public PreviewOptionsDelegate {
public:
    // The view and the bar outlive this object or are let go when they go;
    // `prefs` outlives it. Installs itself on the view and the bar's toggle.
    PreviewOptionsOverlay(MainViewController& view, ToolsBar& tools, Preferences& prefs);
    ~PreviewOptionsOverlay() override;

    // Opens the colour panel for the preview colours, when the program has one.
    std::function<void()> onShowColors;

    // Closes an open panel and, unless `sender` is a toggle that is off now,
    // opens a new one.
    void showPreviewOptions(QAbstractButton* sender);
    // The panel on screen; none when it is closed.
    PreviewOptionsController* panel() const { return panel_; }

    ToolsController* previewTools() override;
    ModalController* previewModal() override;
    void setPreviewAlignment(DisplayConfig::Alignment alignment) override;
    void showPreviewColors() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<MainViewController> view_;
    QPointer<ToolsBar> tools_;
    Preferences& prefs_;
    QPointer<PreviewOptionsController> panel_;
};

} // namespace glyphora
