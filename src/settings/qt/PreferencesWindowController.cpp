#include "settings/qt/PreferencesWindowController.h"

#include "foundation/Preferences.h"
#include "ui/frames/qt/WindowHelpers.h"
#include "settings/qt/GeneralSettingsController.h"
#include "settings/qt/LibrarySettingsController.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowFrameStore.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QAction>
#include <QEvent>
#include <algorithm>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace glyphora {

namespace {

int animationMilliseconds = 200;

// A pane made by another part of the program, refreshed through its own function.
class RefreshablePane final : public QWidget, public RefreshableController {
public:
    explicit RefreshablePane(HostedPane pane) : refresh_(std::move(pane.refresh))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (pane.view)
            layout->addWidget(pane.view);
    }
    void refresh() override
    {
        if (refresh_)
            refresh_();
    }

private:
    std::function<void()> refresh_;
};

} // namespace

void PreferencesWindowController::setAnimationDuration(int milliseconds)
{
    animationMilliseconds = milliseconds;
}

PreferencesWindowController::PreferencesWindowController(SettingsEnvironment environment, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      environment_(std::move(environment))
{
    if (!environment_.prefs)
        environment_.prefs = &Preferences::shared();
    setWindowTitle(uiText("window.settings", "Settings", "Name for Settings window, used in Window menu"));
    closeOnEscape(*this);
    tabManager_ = new PreferenceTabManager(this);
    addToolBar(Qt::TopToolBarArea, tabManager_->toolbar());
    tabManager_->setDelegate(this);
    // Ctrl+Tab and Ctrl+Page Down go to the next pane, Ctrl+Shift+Tab and
    // Ctrl+Page Up to the one before, from anywhere in the window, as in the
    // desktop's other tabbed windows. The focus goes to the tabs: what had it
    // went with the pane.
    const auto switchKeys = [this](const QList<QKeySequence>& keys, int offset) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, offset] {
                tabManager_->changeTabBy(offset);
                tabManager_->tabBar()->setFocus(Qt::ShortcutFocusReason);
            });
        }
    };
    switchKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    switchKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, -1);
    // The window takes its pane's height; on a screen too short for it (a
    // small one, or a large scale factor) the pane scrolls under the tabs.
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("settingsPaneScroller"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidgetResizable(true);
    // No stop of its own for Tab: the keys go from the tabs to the pane's
    // controls, which the scroller brings into view as they take the focus.
    scroller_->setFocusPolicy(Qt::NoFocus);
    content_ = new QWidget(scroller_);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);
    scroller_->setWidget(content_);
    setCentralWidget(scroller_);
    setUpFrame();
}

void PreferencesWindowController::setUpFrame()
{
    resize(minimumWidth, tabManager_->toolbar()->sizeHint().height());
    // Placed when it first shows, once the selected pane has given it its
    // height: centred then, a toolbar-high frame would leave the pane below
    // the screen.
    Preferences* prefs = environment_.prefs;
    frame_ = new FrameAutosave(*this, [prefs]() -> UserDefaults& { return *prefs->storage(); }, frameAutosaveName);
}

QWidget* PreferencesWindowController::controller(const std::string& identifier)
{
    Preferences& prefs = *environment_.prefs;
    if (identifier == PreferenceTabManager::generalId)
        return new GeneralSettingsController(prefs, environment_.themes, environment_.loginItem);
    if (identifier == PreferenceTabManager::importId)
        return new LibrarySettingsController(prefs, environment_.librarySources);
    if (identifier == PreferenceTabManager::activationId)
        return new RefreshablePane(environment_.makeActivationPane ? environment_.makeActivationPane() : HostedPane{});
    if (identifier == PreferenceTabManager::backupId)
        return new BackupSettingsController(environment_.makeExporter, environment_.restoreBackup,
                                            environment_.revealer);
    return new QWidget;
}

void PreferencesWindowController::show(const std::string& identifier)
{
    if (currentController_) {
        contentLayout_->removeWidget(currentController_);
        delete currentController_.data();
    }
    currentController_ = controller(identifier);
    contentLayout_->addWidget(currentController_);
    // A screen reader names the pane's area by the pane.
    if (const QAction* tab = tabManager_->action(identifier))
        scroller_->setAccessibleName(QString(tab->text()).remove(QLatin1Char('&')));
    // At once, rather than on the layout's next turn, so that it is measured and drawn now.
    currentController_->show();
    scroller_->verticalScrollBar()->setValue(0);
    scroller_->horizontalScrollBar()->setValue(0);
    fitToPane();
}

void PreferencesWindowController::fitToPane()
{
    QWidget* pane = currentController_;
    pane->ensurePolished();
    if (pane->layout())
        pane->layout()->activate();
    const QSize hint = pane->sizeHint().expandedTo(pane->minimumSizeHint());
    int width = std::max(minimumWidth, hint.width());
    const int paneHeight = pane->hasHeightForWidth() ? pane->heightForWidth(width) : hint.height();
    int height = tabManager_->toolbar()->sizeHint().height() + paneHeight;
    // No taller or wider than the screen's room: a pane cut short scrolls,
    // with the width of its scroll bar added so that nothing goes under it.
    if (const QSize room = windowplacer::room(*this); !room.isEmpty()) {
        if (height > room.height()) {
            height = room.height();
            width += scroller_->verticalScrollBar()->sizeHint().width();
        }
        width = std::min(width, room.width());
    }

    // The top edge stays: the window grows or shrinks downwards, and moves
    // up only as far as keeps its bottom on the screen.
    const QRect current = geometry();
    targetGeometry_ = QRect(current.x(), current.y(), width, height);
    if (windowplacer::wasPlaced(*this))
        targetGeometry_ = windowplacer::keptInside(*this, targetGeometry_);

    setMinimumSize(std::min(minimumWidth, width), 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const auto settle = [this] { setFixedSize(targetGeometry_.size()); };
    if (animationMilliseconds <= 0 || !isVisible()) {
        setGeometry(targetGeometry_);
        settle();
        return;
    }
    // A switch during the animation takes over from where the window is.
    if (animation_)
        animation_->stop();
    // The frames on the way are not kept in the preferences.
    frame_->setPaused(true);
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(animationMilliseconds);
    animation->setStartValue(current);
    animation->setEndValue(targetGeometry_);
    connect(animation, &QPropertyAnimation::finished, this, [this, settle] {
        settle();
        frame_->setPaused(false);
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PreferencesWindowController::showWindow()
{
    const std::string selected = tabManager_->selectedItemIdentifier();
    if (!selected.empty())
        show(selected);
    // Sized for its pane first, so that the first placing centres the whole window.
    if (!isVisible())
        frame_->place();
    QMainWindow::show();
    raise();
    activateWindow();
}

bool PreferencesWindowController::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (auto* refreshable = dynamic_cast<RefreshableController*>(currentController_.data()))
            refreshable->refresh();
    }
    return QMainWindow::event(event);
}

} // namespace glyphora
