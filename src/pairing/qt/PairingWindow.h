#pragma once
// One pairing window: the sidebar of the blocks' fonts and the editable text
// layout side by side in the collapsible split view, scrolled together, and
// the bar along the bottom. Keys it gets: Left and Right step through the
// families, Delete removes the current family (only while at least two are
// left). The sidebar width opens from "pairingStudioSidebarSize" (clamped to
// 80...600) and is stored, truncated, when the user finishes a resize.
// Main thread only.

#include "detail/qt/DetailTextController.h"
#include "pairing/PairingModel.h"
#include "pairing/qt/PairingViews.h"
#include "pairing/qt/ThemeWrapper.h"
#include "platform/notify/NotificationCenter.h"
#include "ui/DisplayTheme.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QPrinter;
class QScrollArea;
class QVariantAnimation;

namespace glyphora {

class SplitView;

class PairingWindow : public QMainWindow {
    Q_OBJECT
public:
    // `model` and `text` outlive the window (the studio owns all three).
    PairingWindow(PairingModel& model, DetailTextController& text, int number, Preferences& prefs);
    ~PairingWindow() override;

    int number() const { return number_; }
    PairingModel& model() { return model_; }
    PairingSidebar* sidebar() const { return sidebar_; }
    PairingToolbar* toolbar() const { return toolbar_; }
    SplitView* splitView() const { return split_; }
    ThemeWrapper& theme() { return theme_; }
    ThemeWrapper& contentTheme() { return contentTheme_; }

    void updateTheme(const DisplayTheme& theme);
    // Works out the blocks' frames in the text view and hands them to the model.
    void updateBlockFrames();
    void scheduleBlockFrames();
    // Prints a copy of the layout that is never saved, with 40-point margins.
    void print(QPrinter& printer);
    // Glides from where the window is to `target` along an arc (none of it
    // under reduced motion, or where windows cannot place themselves).
    void animateCascade(const QPoint& target, std::function<void()> completion = {});
    bool isAnimating() const { return animating_; }

    std::function<void()> onClose;
    std::function<void()> onActivate;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PairingModel& model_;
    DetailTextController& text_;
    int number_;
    Preferences& prefs_;
    ThemeWrapper theme_;
    ThemeWrapper contentTheme_;
    PairingSidebar* sidebar_ = nullptr;
    PairingToolbar* toolbar_ = nullptr;
    SplitView* split_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    NotificationCenter::Token sidebarResize_;
    NotificationCenter::Token sidebarFrame_;
    bool animating_ = false;
    bool framesPending_ = false;
    std::vector<PairingModel::Frame> lastFrames_;
};

} // namespace glyphora
