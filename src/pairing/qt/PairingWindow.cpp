#include "pairing/qt/PairingWindow.h"

#include "fileops/FontDelegate.h"
#include "ui/frames/qt/WindowHelpers.h"
#include "base/defaults/UserDefaults.h"
#include "pairing/PairingRules.h"
#include "preview/LayoutPrint.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PrintView.h"
#include "navigation/qt/ContentPrinting.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/frames/SidebarSplit.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/base/qt/UiText.h"
#include "sidebar/qt/FontQuickAttach.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "ui/menus/qt/MenuBarKeys.h"
#include "window/qt/ActionRouter.h"
#include "ui/frames/qt/WindowFrameStore.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace glyphora {

namespace {

SidebarSplitSettings pairingSplitSettings(Preferences& prefs)
{
    SidebarSplitSettings settings;
    settings.sidebarMin = PairingRules::kSidebarMin;
    settings.sidebarMax = PairingRules::kSidebarMax;
    settings.collapseThreshold = 16;
    const int width = PairingRules::openingSidebarWidth(prefs.integer(Preferences::pairingStudioSidebarSize()));
    settings.preferredWidth = width;
    settings.initialWidth = width;
    return settings;
}

} // namespace

PairingWindow::PairingWindow(PairingModel& model, DetailTextController& text, int number, Preferences& prefs)
    : model_(model), text_(text), number_(number), prefs_(prefs), theme_(Theme::current()),
      contentTheme_(Theme::currentContent())
{
    setObjectName(QString::fromLatin1(frameAutosaveName));
    // The View and Typography menus join its menu bar; the keys reach them too.
    MenuBarKeys::install(*this);
    setWindowTitle(QString::fromStdString(PairingRules::windowTitle(
        uiText("window.layout.title", "Pairing Studio", "Title of the pairing window").toStdString(), number)));
    resize(PairingRules::kWindowWidth, PairingRules::kWindowHeight);
    // A saved frame replaces that size; a window opened from another one
    // then takes the other's frame (the studio sets it).
    frame_ = new FrameAutosave(
        *this, [&prefs = prefs_]() -> UserDefaults& { return *prefs.storage(); }, frameAutosaveName);
    frame_->place();

    // The column of blocks sits lower than in the detail pane, clear of the
    // window's top edge; the backing fills the text view to its edges.
    text_.setMargins(QMargins(16, 48, 16, 32), QMargins(0, 0, 0, 0));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    sidebar_ = new PairingSidebar(model_, theme_);
    PairingRowResponders responders;
    responders.showFontDetails = [this](const FontDetailTarget& target) {
        if (showFontDetails_)
            showFontDetails_(target);
    };
    responders.quickAttach = [this](const std::vector<ManagedFont>& fonts, const FontDelegate::Origin& origin) {
        quickAttach(fonts, origin);
    };
    responders.showBlockOptions = [this](std::size_t blockID) { showBlockOptions(blockID); };
    responders.duplicateStudio = [this] { model_.duplicateStudio(); };
    sidebar_->setMenuResponders(std::move(responders));
    QWidget* textView = text_.view();
    split_ = new SplitView(sidebar_, textView, pairingSplitSettings(prefs_));
    split_->setGestureEnabled(false);
    scroll_ = new QScrollArea(central);
    // No stop of its own for Tab, nameless and unmarked: the text view in
    // it takes the focus and the keys that scroll.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(split_);
    scroll_->viewport()->setAutoFillBackground(true);
    paintScrollBackground();
    column->addWidget(scroll_, 1);
    toolbar_ = new PairingToolbar(model_, theme_, contentTheme_, central);
    toolbar_->setSidebarWidth(int(split_->sidebarWidth()));
    column->addWidget(toolbar_);
    setCentralWidget(central);

    // The user's new width is stored when a resize step ends; open windows keep theirs.
    sidebarResize_ = NotificationCenter::defaultCenter().addObserver(
        SplitViewNotifications::setUserSidebarSize, split_, [this](const Notification& note) {
            const auto found = note.userInfo.find(SplitViewNotifications::sizeKey);
            if (found == note.userInfo.end())
                return;
            if (const double* size = std::get_if<double>(&found->second))
                prefs_.set(std::int64_t(PairingRules::storedSidebarWidth(*size)),
                           Preferences::pairingStudioSidebarSize());
        });
    sidebarFrame_ = NotificationCenter::defaultCenter().addObserver(
        SplitViewNotifications::sidebarWillSetFrame, split_, [this](const Notification&) {
            if (toolbar_)
                toolbar_->setSidebarWidth(int(split_->paneWidth()));
        });

    if (QWidget* list = text_.list())
        list->installEventFilter(this);
    textView->installEventFilter(this);
    textView->setFocusPolicy(Qt::StrongFocus);
    // What a screen reader announces as the text view takes the focus; its
    // blocks read as their texts.
    textView->setAccessibleName(
        uiText("pairing.text.name", "Text Layout", "Name of the pairing window's column of text blocks for screen readers"));
    // The text view lays its blocks out anew after the model changes them.
    connect(new PairingModelSignals(model_, this), &PairingModelSignals::changed, this,
            [this](PairingModel::Change change) {
                if (change == PairingModel::Change::assignments)
                    scheduleBlockFrames();
            });

    // The menus' actions reach this window while it is the active one.
    actions_ = std::make_unique<PairingActions>(model_, actionHooks());
    ActionRouter::attachResponder(*this, *actions_);
    auto* attach = new QShortcut(QKeySequence(QStringLiteral("Ctrl+T")), this);
    attach->setContext(Qt::WindowShortcut);
    connect(attach, &QShortcut::activated, this, [this] { quickAttach(); });
    // Print has no menu bar to live in here: it is an item of the layout
    // menu, and its shortcut works anywhere in the window.
    printAction_ = new QAction(uiText("pairing.print", "Print…", "Pairing window: menu item printing the text"), this);
    printAction_->setObjectName(QStringLiteral("pairingPrint"));
    printAction_->setShortcut(QKeySequence::Print);
    printAction_->setShortcutContext(Qt::WindowShortcut);
    printAction_->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    addAction(printAction_);
    connect(printAction_, &QAction::triggered, this, [this] { printWithDialog(); });
    closeOnEscape(*this);
}

PairingActions::Hooks PairingWindow::actionHooks()
{
    PairingActions::Hooks hooks;
    hooks.largeStep = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    hooks.print = [this] { printWithDialog(); };
    hooks.quickAttach = [this] { quickAttach(); };
    hooks.showPreviewOptions = [this] {
        // The block whose settings open becomes the one chosen (Shift keeps
        // the others).
        const auto last = model_.blockSelection()->last();
        if (!last || *last >= text_.model()->blocks.size())
            return;
        model_.blockSelection()->target(
            *last, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier), false);
        showBlockSettings(*last);
    };
    hooks.editFamilies = [this](const std::vector<std::string>& fontIDs) {
        if (fontDelegate_ && fontDelegate_->editFamilies)
            fontDelegate_->editFamilies(fontIDs);
    };
    hooks.toggleSidebar = [this] { split_->toggleSidebar(); };
    hooks.sidebarShown = [this] { return !split_->isCollapsed(); };
    hooks.themes = themes_;
    hooks.showPreviewColors = previewColorChooser_;
    return hooks;
}

void PairingWindow::rebuildActions()
{
    ActionRouter::detachResponder(*this, *actions_);
    actions_ = std::make_unique<PairingActions>(model_, actionHooks());
    ActionRouter::attachResponder(*this, *actions_);
}

void PairingWindow::setPreviewColorChooser(std::function<void(const ActionSender&)> chooser)
{
    previewColorChooser_ = std::move(chooser);
    rebuildActions();
}

void PairingWindow::setFontDelegate(std::shared_ptr<FontDelegate> delegate)
{
    fontDelegate_ = std::move(delegate);
    sidebar_->setFontDelegate(fontDelegate_);
}

void PairingWindow::setFontDetailsShower(std::function<void(const FontDetailTarget&)> shower)
{
    showFontDetails_ = std::move(shower);
}

void PairingWindow::setThemeManager(std::shared_ptr<ThemeManager> themes)
{
    themes_ = std::move(themes);
    rebuildActions();
}

void PairingWindow::quickAttach()
{
    std::vector<ManagedFont> fonts;
    for (const PairingFont& font : model_.source()->fonts(model_.fontIDs(std::nullopt)))
        fonts.push_back(font.font);
    FontDelegate::Origin origin;
    origin.kind = FontDelegate::Origin::Kind::targeted;
    quickAttach(fonts, origin);
}

void PairingWindow::showBlockSettings(std::size_t block)
{
    if (block >= text_.model()->blocks.size())
        return;
    // A long layout gives the block its view once it is scrolled into sight.
    text_.scrollToBlock(block);
    if (TextBlockController* controller = text_.blockController(block))
        controller->showBlockSettings();
}

void PairingWindow::showBlockOptions(std::size_t block)
{
    // The row's block becomes the one chosen, then its settings open.
    if (block >= text_.model()->blocks.size())
        return;
    model_.blockSelection()->selectOnly(block);
    showBlockSettings(block);
}

void PairingWindow::quickAttach(const std::vector<ManagedFont>& fonts, const FontDelegate::Origin& origin)
{
    if (!fontDelegate_ || fonts.empty())
        return;
    quickAttach_ = glyphora::quickAttach(fontDelegate_, fonts, origin);
    // Above the part of the bar that lies below the sidebar, on its side.
    QRect anchor = toolbar_->rect();
    if (const int sidebar = int(split_->paneWidth()); sidebar > 0) {
        anchor.setWidth(sidebar);
        if (layoutDirection() == Qt::RightToLeft)
            anchor.moveLeft(toolbar_->width() - sidebar);
    }
    quickAttach_->show(anchor, *toolbar_, PopoverEdge::top);
}

void PairingWindow::moveDown(KeyScrollStep step)
{
    // Down and End move the block selection that Left and Right act on: to
    // the next block with text, or to the last one.
    if (step == KeyScrollStep::page)
        model_.selectNextStyle();
    else
        text_.selectNextBlock(step);
}

void PairingWindow::moveUp(KeyScrollStep step)
{
    if (step == KeyScrollStep::page)
        model_.selectPreviousStyle();
    else
        text_.selectPreviousBlock(step);
}

void PairingWindow::moveToPrevious()
{
    // Stepping needs a family to step to.
    if (model_.candidateCount() > 0)
        model_.selectPreviousCandidate();
}

void PairingWindow::moveToNext()
{
    if (model_.candidateCount() > 0)
        model_.selectNextCandidate();
}

PairingWindow::~PairingWindow()
{
    ActionRouter::detachResponder(*this, *actions_);
    if (quickAttach_)
        quickAttach_->close();
    // The text controller owns its view; take it out before the split view goes.
    if (QWidget* textView = text_.view()) {
        textView->removeEventFilter(this);
        textView->setParent(nullptr);
    }
    if (QWidget* list = text_.list())
        list->removeEventFilter(this);
}

void PairingWindow::updateTheme(const DisplayTheme& theme)
{
    theme_.setTheme(Theme::current());
    contentTheme_.setTheme(Theme::currentContent());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(Theme::current().Base));
    setPalette(palette);
    paintScrollBackground();
    text_.setTheme(theme);
}

void PairingWindow::paintScrollBackground()
{
    // The scrolled area is a preview area: it takes the content theme.
    QPalette palette = scroll_->viewport()->palette();
    palette.setColor(QPalette::Window, toQColor(Theme::currentContent().PreviewBackground));
    scroll_->viewport()->setPalette(palette);
}

void PairingWindow::updateBlockFrames()
{
    QWidget* view = text_.view();
    if (!view)
        return;
    std::vector<PairingModel::Frame> frames;
    for (const auto& frame : text_.blockFrames())
        frames.push_back({frame.top, frame.height});
    // Only a change in the frames reaches the model, so that its own post does not loop.
    bool same = frames.size() == lastFrames_.size();
    for (std::size_t i = 0; same && i < frames.size(); ++i)
        same = lastFrames_[i].y == frames[i].y && lastFrames_[i].height == frames[i].height;
    if (same)
        return;
    lastFrames_ = frames;
    model_.setBlockFrames(frames);
}

void PairingWindow::scheduleBlockFrames()
{
    if (framesPending_)
        return;
    framesPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            framesPending_ = false;
            updateBlockFrames();
        },
        Qt::QueuedConnection);
}

bool PairingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Move)
        scheduleBlockFrames();
    return QMainWindow::eventFilter(watched, event);
}

void PairingWindow::keyPressEvent(QKeyEvent* event)
{
    if (keyScroller_.handle(*event, *this)) {
        event->accept();
        return;
    }
    // Removing leaves at least one family and needs a current one.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && model_.canRemoveCandidate()) {
        model_.removeCandidate();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers held = event->modifiers();
    if ((event->key() == Qt::Key_Minus || event->key() == Qt::Key_Underscore) && held.testFlag(Qt::AltModifier) &&
        held.testFlag(Qt::ShiftModifier)) {
        model_.adjustTracking({false, true});
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool PairingWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && onActivate)
        onActivate();
    return QMainWindow::event(event);
}

void PairingWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && onClose) {
        // The studio releases this window; let the close finish first.
        auto close = std::move(onClose);
        QMetaObject::invokeMethod(this, [close] { close(); }, Qt::QueuedConnection);
    }
}

std::shared_ptr<LayoutPrintCoordinator> PairingWindow::printCoordinator() const
{
    LayoutPrintCoordinator::Job job;
    job.title = windowTitle().toStdString();
    job.margin = 40;
    return std::make_shared<LayoutPrintCoordinator>(*model_.layout(), screen(), std::move(job));
}

void PairingWindow::print(QPrinter& printer)
{
    const auto coordinator = printCoordinator();
    contentprinting::configure(printer, *coordinator);
    contentprinting::printTo(printer, *coordinator, this);
}

void PairingWindow::printWithDialog()
{
    if (printDialog_) {
        printDialog_->raise();
        return;
    }
    printDialog_ = contentprinting::print(printCoordinator(), this);
}

void PairingWindow::animateCascade(const QPoint& target, std::function<void()> completion)
{
    const QPoint start = pos();
    const double seconds = ReducedMotion::shared().duration(0.4);
    if (seconds <= 0 || QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Where windows cannot place themselves the window stays where it opened.
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            move(target);
        if (completion)
            completion();
        return;
    }
    animating_ = true;
    // The glide of a duplicate is no frame the user chose.
    frame_->setPaused(true);
    // A quadratic arc rising 60 points above the higher of the two corners.
    const QPointF control((start.x() + target.x()) * 0.5, std::min(start.y(), target.y()) - 60.0);
    auto* glide = new QVariantAnimation(this);
    glide->setDuration(int(seconds * 1000));
    glide->setStartValue(0.0);
    glide->setEndValue(1.0);
    connect(glide, &QVariantAnimation::valueChanged, this, [this, start, control, target](const QVariant& value) {
        const double t = value.toDouble();
        const double u = 1 - t;
        const QPointF at = u * u * QPointF(start) + 2 * u * t * control + t * t * QPointF(target);
        move(at.toPoint());
    });
    connect(glide, &QVariantAnimation::finished, this, [this, target, completion = std::move(completion)] {
        move(target);
        animating_ = false;
        frame_->setPaused(false);
        if (completion)
            completion();
    });
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace glyphora
