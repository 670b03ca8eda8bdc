#include "detail/qt/DetailTextController.h"

#include "detail/qt/DetailTextView.h"

#include "detail/qt/DetailScrolling.h"
#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "library/FontItem.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/TextBlockDropView.h"
#include "preview/qt/TextBlockMime.h"
#include "preview/qt/TextLayoutQtMenus.h"
#include "ui/base/FolderNotShown.h"
#include "ui/base/SharedTexts.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/base/qt/UiText.h"
#include "ui/timing/qt/ViewAnimations.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glyphora {

namespace {

TextLayout emptyLayout()
{
    return TextLayout{TextLayout::ID{"", std::nullopt, std::nullopt}, {}};
}

} // namespace

DetailTextController::DetailTextController(std::shared_ptr<const FontItem> fontItem, const DisplayConfig& config,
                                           TextLayoutProvider& provider, Preferences& prefs, Alerting& alerter,
                                           Options options)
    : DetailTextController(TextLayoutModel::make(emptyLayout(),
                                                 TextLayoutModel::Font{fontItem ? fontItem->id() : std::string(),
                                                                       fontItem},
                                                 config, provider, true),
                           nullptr, provider, prefs, alerter, std::move(options))
{
    applyLayout(provider_.currentLayout());
}

DetailTextController::DetailTextController(std::shared_ptr<TextLayoutModel> model,
                                           std::shared_ptr<IndexSelection> selection, TextLayoutProvider& provider,
                                           Preferences& prefs, Alerting& alerter, Options options)
    : model_(std::move(model)), selection_(std::move(selection)), provider_(provider), prefs_(prefs),
      alerter_(alerter), options_(std::move(options))
{
    if (selection_)
        selectionListener_ = selection_->onChange([] {});
    modelListener_ = model_->notifier().subscribe([this](const TextLayoutModel::Change& change) {
        if (change == TextLayoutModel::Change::appearance || change == TextLayoutModel::Change::properties)
            updateBlockViews();
    });
    setupViews();
}

DetailTextController::~DetailTextController()
{
    modelListener_.reset();
    delete auxiliary_.data();
    delete view_.data();
}

QWidget* DetailTextController::view() const { return view_; }
QWidget* DetailTextController::list() const { return list_; }
QWidget* DetailTextController::contentView() { return view_; }
QWidget* DetailTextController::auxiliaryView() { return auxiliary_; }

PreviewColors DetailTextController::colors() const
{
    const auto& theme = model_->config().theme;
    return EngineImageSource::colorsFor(Theme::forStyle(theme.style, theme.background).content(theme.foreground, theme.background));
}

void DetailTextController::setupViews()
{
    view_ = new DetailTextView(*this);
    view_->hasInfoBonus = !options_.onShowInfo;
    background_ = new ContainerView(view_);
    background_->setObjectName("TextBackgroundColor");
    background_->setCornerRadius(6);
    background_->shouldClickThrough = true;
    background_->setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->background = background_;
    list_ = new QWidget(view_);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    view_->list = list_;

    auxiliary_ = new QWidget;
    auto* row = new QHBoxLayout(auxiliary_);
    row->setContentsMargins(0, 0, 0, 0);
    switcher_ = new QButtonGroup(auxiliary_);
    switcher_->setExclusive(true);
    row->addStretch(1);
    int index = 0;
    for (const TextLayout::ID& id : TextLayout::primaryLayoutIDs()) {
        auto* button = new QToolButton(auxiliary_);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // Text from our own built-in list, never from a file.
        button->setText(QString::fromStdString(id.userFriendlyName.value_or(id.name)));
        button->setToolTip(button->text());
        button->setProperty("layoutName", QString::fromStdString(id.name));
        switcher_->addButton(button, index++);
        row->addWidget(button);
    }
    customButton_ = new QToolButton(auxiliary_);
    customButton_->setCheckable(true);
    customButton_->setAutoRaise(true);
    customButton_->setText(QStringLiteral("\u2026"));
    customButton_->setToolTip(uiText("detail.text.custom", "Custom layouts", "Custom text layout dropdown tooltip"));
    switcher_->addButton(customButton_, index);
    row->addWidget(customButton_);
    // A click on the shown layout's button reloads it (the switcher repeats).
    QObject::connect(switcher_, &QButtonGroup::buttonClicked, auxiliary_, [this](QAbstractButton* button) {
        if (button == customButton_) {
            QMenu* menu = makeLayoutMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(menu, &QMenu::aboutToHide, auxiliary_, [this] { selectCurrentLayoutButton(); });
            menu->popup(customButton_->mapToGlobal(QPoint(customButton_->width(), 0)));
            return;
        }
        const std::string name = button->property("layoutName").toString().toStdString();
        for (const TextLayout::ID& id : TextLayout::primaryLayoutIDs())
            if (id.name == name)
                switchLayout(id);
    });
    row->addStretch(1);
    widthLock_ = new QToolButton(auxiliary_);
    widthLock_->setCheckable(true);
    widthLock_->setAutoRaise(true);
    widthLock_->setText(QStringLiteral("\u21A6\u21A4"));
    widthLock_->setToolTip(uiText("detail.text.widthlock", "Toggle max text width",
                                  "Tooltip for lock button that toggles max width of detail body text layout"));
    widthLock_->setChecked(maxWidth() != TextTabRules::kUnlockedWidth);
    QObject::connect(widthLock_, &QToolButton::clicked, auxiliary_, [this] { toggleWidthLock(); });
    row->addWidget(widthLock_);
    pairingButton_ = new QToolButton(auxiliary_);
    pairingButton_->setAutoRaise(true);
    pairingButton_->setText(QStringLiteral("\u2197"));
    pairingButton_->setToolTip(uiText("detail.text.pair", "Pair font...",
                                      "Tooltip for pair button that opens a new font pairing window"));
    QObject::connect(pairingButton_, &QToolButton::clicked, auxiliary_, [this] {
        if (options_.onShowPairingStudio)
            options_.onShowPairingStudio(model_, view_ ? view_->window() : nullptr);
    });
    row->addWidget(pairingButton_);

    selectCurrentLayoutButton();
    reloadBlocks();
    background_->setColor(toQColor(Theme::current().PreviewBackground));
}

void DetailTextController::setMargins(const QMargins& margins, const QMargins& backgroundMargins)
{
    margins_ = margins;
    backgroundMargins_ = backgroundMargins;
    if (view_)
        view_->relayout();
}

int DetailTextController::maxWidth() const
{
    if (options_.maxWidthKey)
        return int(prefs_.integer(*options_.maxWidthKey));
    return ownMaxWidth_;
}

void DetailTextController::toggleWidthLock()
{
    const int next = TextTabRules::toggledMaxWidth(maxWidth(), list_ ? list_->width() : 0);
    if (options_.maxWidthKey)
        prefs_.set(std::int64_t{next}, *options_.maxWidthKey);
    ownMaxWidth_ = next;
    widthLock_->setChecked(next != TextTabRules::kUnlockedWidth);
    applyMaxWidth();
}

void DetailTextController::applyMaxWidth()
{
    if (view_)
        view_->relayout();
}

void DetailTextController::selectCurrentLayoutButton()
{
    const std::string& current = model_->layout().id.name;
    for (QAbstractButton* button : switcher_->buttons()) {
        if (button != customButton_ && button->property("layoutName").toString().toStdString() == current) {
            button->setChecked(true);
            return;
        }
    }
    customButton_->setChecked(true);
}

void DetailTextController::applyLayout(const TextLayout& layout)
{
    if (selection_)
        selection_->reset();
    model_->setLayout(layout);
    prefs_.set(layout.id.name, provider_.storageKey());
    selectCurrentLayoutButton();
    reloadBlocks();
}

void DetailTextController::switchLayout(const TextLayout::ID& id)
{
    auto layout = provider_.layoutFor(id);
    if (!layout) {
        Logger::warning({"Could not find layout", id.name});
        layout = provider_.currentLayout();
    }
    applyLayout(*layout);
}

void DetailTextController::duplicateLayout()
{
    TextLayout copy{model_->layout().id, {}};
    for (const auto& block : model_->blocks)
        copy.blocks.push_back(block->block);
    try {
        applyLayout(provider_.duplicate(copy));
    } catch (const std::exception& error) {
        Logger::warning({"Could not duplicate layout", error.what()});
    }
}

void DetailTextController::newLayout()
{
    try {
        applyLayout(provider_.createLayout());
    } catch (const std::exception& error) {
        Logger::warning({"Could not create new layout", error.what()});
    }
}

QMenu* DetailTextController::makeLayoutMenu(bool includingPrimary)
{
    TextLayoutMenu::Callbacks callbacks;
    callbacks.onDuplicateLayout = [this] { duplicateLayout(); };
    callbacks.onNewLayout = [this] { newLayout(); };
    callbacks.onSetLayout = [this](const TextLayout::ID& id) { switchLayout(id); };
    callbacks.reveal = revealer();
    callbacks.manageLayouts = [this] { manageLayouts(); };
    layoutMenu_ = std::make_unique<TextLayoutMenu>(provider_, alerter_, std::move(callbacks));
    return makeTextLayoutQMenu(*layoutMenu_, includingPrimary, model_->layout().id, view_);
}

std::function<void(const std::filesystem::path&)> DetailTextController::revealer()
{
    // The layouts folder, or an alert naming it when nothing on the desktop
    // can show it; told only while this pane still shows.
    QPointer<DetailTextView> shown = view_;
    Alerting* alerter = &alerter_;
    return [shown, alerter](const std::filesystem::path& path) {
        revealInFileManager(path, nullptr, [shown, alerter](const std::filesystem::path& folder) {
            if (shown)
                alerter->show(folderNotShownAlert(folder), std::nullopt, [](AlertResponse) {});
        });
    };
}

void DetailTextController::manageLayouts()
{
    if (!view_)
        return;
    if (!layoutsDialog_) {
        TextLayoutsDialog::Callbacks callbacks;
        // The shown layout follows its new name, or, removed, gives way.
        callbacks.onRenamed = [this](const TextLayout::ID& from, const TextLayout::ID& to) {
            if (model_->layout().id == from)
                switchLayout(to);
        };
        callbacks.onRemoved = [this](const TextLayout::ID& removed) {
            if (model_->layout().id == removed)
                switchLayout(removed);
        };
        auto reveal = revealer();
        callbacks.showFolder = [this, reveal] {
            try {
                reveal(provider_.revealURL(std::nullopt));
            } catch (const ErrorBase& error) {
                Logger::warning({"Could not show custom layout directory", error.message()});
            }
        };
        // A child of the pane: it goes with the pane, and with it this controller's provider.
        layoutsDialog_ = new TextLayoutsDialog(provider_, alerter_, std::move(callbacks), view_);
        layoutsDialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    layoutsDialog_->reload();
    layoutsDialog_->show();
    layoutsDialog_->raise();
    layoutsDialog_->activateWindow();
}

void DetailTextController::reloadBlocks()
{
    setBlocks(model_->blocks);
}

TextBlockController* DetailTextController::makeBlockController(std::size_t index, const PreviewColors& blockColors)
{
    auto* controller = new TextBlockController(model_, model_->blocks[index], this, bool(options_.onDropFonts),
                                               !options_.onShowInfo, blockColors, list_);
    controller->canRemove = model_->blocks.size() > 1;
    if (infoDisplay_ != TextBlockInfoDisplay::none)
        controller->setInfoDisplay(infoDisplay_, true);
    return controller;
}

void DetailTextController::setBlocks(const std::vector<TextLayoutModel::BlockPtr>& blocks)
{
    for (TextBlockController* controller : blockControllers_)
        delete controller;
    blockControllers_.clear();
    delete topSpacer_;
    delete bottomSpacer_;
    topSpacer_ = bottomSpacer_ = nullptr;
    firstBuilt_ = 0;
    windowed_ = blocks.size() > TextTabRules::kEagerBlocks;
    if (!windowed_) {
        const PreviewColors blockColors = colors();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            auto* controller = makeBlockController(i, blockColors);
            listLayout_->addWidget(controller);
            controller->show();
            blockControllers_.push_back(controller);
        }
    } else {
        // The views of the first screen tell the height the others stand in for.
        topSpacer_ = new QWidget(list_);
        bottomSpacer_ = new QWidget(list_);
        listLayout_->addWidget(topSpacer_);
        listLayout_->addWidget(bottomSpacer_);
        estimatedHeight_ = TextTabRules::kEstimatedBlockHeight;
        const auto [top, bottom] = visibleColumnPart();
        const auto [first, end] = TextTabRules::blockWindow(blockColumn(), top, bottom);
        buildBlockWindow(first, end);
        listLayout_->activate();
        const int width = list_->width() > 0 ? list_->width() : 660;
        double measured = 0;
        for (TextBlockController* controller : blockControllers_)
            measured += controller->hasHeightForWidth() ? controller->heightForWidth(width)
                                                         : controller->sizeHint().height();
        if (!blockControllers_.empty() && measured > 0)
            estimatedHeight_ = measured / double(blockControllers_.size());
        // Widgets are at most 16,777,215 pixels tall: the stand-ins of a
        // very long layout shrink so that the column still holds them all.
        constexpr double tallestColumn = 8'000'000;
        estimatedHeight_ = std::max(1.0, std::min(estimatedHeight_, tallestColumn / double(blocks.size())));
        buildBlockWindow(firstBuilt_, firstBuilt_ + blockControllers_.size());
    }
    if (options_.onLayoutChange)
        options_.onLayoutChange();
    list_->updateGeometry();
    if (view_)
        view_->relayout();
}

TextBlockController* DetailTextController::blockController(std::size_t index) const
{
    if (index < firstBuilt_ || index - firstBuilt_ >= blockControllers_.size())
        return nullptr;
    return blockControllers_[index - firstBuilt_];
}

TextTabRules::BlockColumn DetailTextController::blockColumn() const
{
    TextTabRules::BlockColumn column;
    column.count = model_->blocks.size();
    column.estimated = estimatedHeight_;
    column.first = firstBuilt_;
    for (TextBlockController* controller : blockControllers_)
        column.heights.push_back(controller->height());
    return column;
}

std::pair<double, double> DetailTextController::visibleColumnPart() const
{
    QRect visible = view_ ? visibleRectOf(view_) : QRect();
    if (view_ && !view_->isVisible())
        visible = QRect(0, 0, view_->width(), 800);
    const double top = visible.top() - (list_ ? list_->y() : 0);
    return {top, top + visible.height()};
}

void DetailTextController::buildBlockWindow(std::size_t first, std::size_t end)
{
    end = std::min(end, model_->blocks.size());
    first = std::min(first, end);
    // The views kept are those of blocks that stay in the window.
    std::vector<TextBlockController*> built;
    built.reserve(end - first);
    const PreviewColors blockColors = colors();
    for (std::size_t i = first; i < end; ++i) {
        TextBlockController* kept = blockController(i);
        if (kept && kept->block() == model_->blocks[i]) {
            listLayout_->removeWidget(kept);
            built.push_back(kept);
        } else {
            built.push_back(nullptr);
        }
    }
    for (TextBlockController* controller : blockControllers_)
        if (std::find(built.begin(), built.end(), controller) == built.end())
            delete controller;
    for (std::size_t i = 0; i < built.size(); ++i) {
        if (!built[i])
            built[i] = makeBlockController(first + i, blockColors);
        listLayout_->insertWidget(int(i) + 1, built[i]);
        built[i]->show();
    }
    blockControllers_ = std::move(built);
    firstBuilt_ = first;
    topSpacer_->setFixedHeight(int(std::lround(double(first) * estimatedHeight_)));
    bottomSpacer_->setFixedHeight(int(std::lround(double(model_->blocks.size() - end) * estimatedHeight_)));
}

void DetailTextController::updateBlockWindow()
{
    if (!windowed_ || updatingWindow_ || !view_ || !list_ || model_->blocks.empty())
        return;
    updatingWindow_ = true;
    // A few rounds at most: views of other heights than their stand-ins move
    // what is visible.
    for (int round = 0; round < 4; ++round) {
        const auto [top, bottom] = visibleColumnPart();
        const TextTabRules::BlockColumn column = blockColumn();
        const std::size_t shownFirst = column.blockAt(top).value_or(0);
        const std::size_t shownLast = column.blockAt(bottom).value_or(0);
        const std::size_t builtEnd = firstBuilt_ + blockControllers_.size();
        if (!blockControllers_.empty() && shownFirst >= firstBuilt_ && shownLast < builtEnd)
            break; // what shows has its views
        // Views for half a screen more above and below, so that a small
        // scroll needs none.
        const double margin = std::max(200.0, (bottom - top) / 2);
        const auto [first, end] = TextTabRules::blockWindow(column, top - margin, bottom + margin);
        if (first == firstBuilt_ && end == builtEnd)
            break;
        const double anchorOffset = column.top(shownFirst) - top;
        buildBlockWindow(first, end);
        listLayout_->activate();
        list_->updateGeometry();
        view_->relayout();
        scrollViewTo(view_, int(std::lround(list_->y() + blockColumn().top(shownFirst) - anchorOffset)));
    }
    updatingWindow_ = false;
}

void DetailTextController::updateBlockViews()
{
    const PreviewColors blockColors = colors();
    const std::size_t count = std::min(model_->blocks.size(), blockControllers_.size());
    for (std::size_t i = 0; i < count; ++i)
        blockControllers_[i]->refresh(blockColors);
    background_->setColor(toQColor(Theme::current().PreviewBackground));
}

std::optional<std::size_t> DetailTextController::indexOf(const TextLayoutModel::BlockPtr& block) const
{
    for (std::size_t i = 0; i < model_->blocks.size(); ++i)
        if (model_->blocks[i] == block)
            return i;
    return std::nullopt;
}

std::set<std::size_t> DetailTextController::targetIndices(const TextLayoutModel::BlockPtr& target,
                                                          bool hasTarget) const
{
    std::optional<std::size_t> index;
    if (hasTarget) {
        index = indexOf(target);
        if (!index)
            Logger::error({"Could not find target block", std::to_string(model_->blocks.size())});
    }
    std::optional<std::set<std::size_t>> selected;
    if (selection_)
        selected = selection_->indices();
    return TextTabRules::targetIndices(hasTarget, index, selected, model_->blocks.size());
}

namespace {

TextTabRules::BlockCommand ruleCommand(DetailTextController::Command command)
{
    using C = DetailTextController::Command;
    using R = TextTabRules::BlockCommand;
    switch (command) {
    case C::edit: return R::edit;
    case C::addNew: return R::addNew;
    case C::duplicate: return R::duplicate;
    case C::cut: return R::cut;
    case C::copy: return R::copy;
    case C::paste: return R::paste;
    case C::remove: return R::remove;
    }
    return R::edit;
}

bool clipboardHasBlocks()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString::fromLatin1(TextBlockPasteboard::kPrivateType.data(),
                                                       int(TextBlockPasteboard::kPrivateType.size())));
}

} // namespace

bool DetailTextController::isEnabled(Command command, const TextLayoutModel::BlockPtr& target, bool inMainMenu) const
{
    TextTabRules::MenuContext context;
    context.hasTarget = target != nullptr;
    context.inMainMenu = inMainMenu;
    if (selection_)
        context.selectionCount = selection_->indices().size();
    context.pasteboardHasBlocks = clipboardHasBlocks();
    return TextTabRules::isEnabled(ruleCommand(command), context);
}

namespace {

std::optional<DetailTextController::Command> editCommand(ViewAction action)
{
    using C = DetailTextController::Command;
    switch (action) {
    case ViewAction::cut: return C::cut;
    case ViewAction::copy: return C::copy;
    case ViewAction::paste: return C::paste;
    case ViewAction::deleteSelection: return C::remove;
    default: return std::nullopt;
    }
}

} // namespace

bool DetailTextController::handlesAction(ViewAction action) const
{
    return editCommand(action).has_value();
}

bool DetailTextController::validateAction(ViewAction action) const
{
    const auto command = editCommand(action);
    return command && isEnabled(*command, nullptr, true);
}

void DetailTextController::performAction(ViewAction action, ActionSender&)
{
    if (const auto command = editCommand(action))
        perform(*command, nullptr);
}

QMenu* DetailTextController::addBlockMenu(const TextLayoutModel::BlockPtr& target)
{
    auto* menu = new QMenu(view_);
    namespace st = sharedtexts;
    const auto add = [&](const std::string& title, Command command) {
        QAction* action = menu->addAction(QString::fromStdString(title));
        action->setEnabled(isEnabled(command, target, false));
        QObject::connect(action, &QAction::triggered, menu, [this, command, target] { perform(command, target); });
    };
    add(st::actionsEdit(), Command::edit);
    menu->addSeparator();
    add(glyphora::tr("detail.text.block.add", "New Block", "Add text block"), Command::addNew);
    add(st::actionsDuplicate(), Command::duplicate);
    menu->addSeparator();
    add(st::actionsCut(), Command::cut);
    add(st::actionsCopy(), Command::copy);
    add(st::actionsPaste(), Command::paste);
    menu->addSeparator();
    add(st::actionsDelete(), Command::remove);
    menu->addSeparator();
    QAction* tip = menu->addAction(uiText("detail.text.drag", "Drag \u2195\uFE0E or \u2194\uFE0E to adjust size and line height",
                                          "Text block tip, drag to adjust size/line height"));
    tip->setEnabled(false);
    // The targeted blocks show while the menu is open.
    const auto targets = targetIndices(target, target != nullptr);
    for (std::size_t i : targets)
        if (TextBlockController* controller = blockController(i))
            controller->dropView()->setHighlighted(true);
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this] {
        for (TextBlockController* controller : blockControllers_)
            controller->dropView()->setHighlighted(false);
        selectCurrentLayoutButton();
    });
    return menu;
}

void DetailTextController::perform(Command command, const TextLayoutModel::BlockPtr& target)
{
    const bool hasTarget = target != nullptr;
    switch (command) {
    case Command::edit:
        if (!hasTarget)
            return;
        for (TextBlockController* controller : blockControllers_)
            if (controller->block() == target)
                controller->showBlockSettings();
        return;
    case Command::addNew: {
        TextBlock text = TextBlock::make({.content = "A quick brown fox jumps over the lazy dog."});
        auto block = hasTarget ? std::make_shared<TextLayoutModel::Block>(text, target->font, target->config)
                               : std::make_shared<TextLayoutModel::Block>(text, model_->font(), model_->config());
        insertBlocks({block}, target);
        for (TextBlockController* controller : blockControllers_)
            if (controller->block() == block)
                controller->showBlockSettings();
        return;
    }
    case Command::duplicate: {
        std::vector<TextLayoutModel::BlockPtr> copies;
        TextLayoutModel::BlockPtr last;
        for (std::size_t i : targetIndices(target, hasTarget)) {
            const auto& source = model_->blocks[i];
            copies.push_back(std::make_shared<TextLayoutModel::Block>(source->block, source->font, source->config));
            last = source;
        }
        if (!copies.empty())
            insertBlocks(copies, last);
        return;
    }
    case Command::copy:
    case Command::cut: {
        const auto indices = targetIndices(target, hasTarget);
        std::vector<TextBlockMime::Source> sources;
        for (std::size_t i : indices) {
            const auto& block = model_->blocks[i];
            TextBlockMime::Source source;
            source.payload = {block->font.id, block->block};
            source.fontName = block->font.displayFont ? block->font.displayFont->cached().postScriptName : std::string();
            sources.push_back(std::move(source));
        }
        if (!sources.empty())
            QGuiApplication::clipboard()->setMimeData(TextBlockMime::write(sources).release());
        if (command == Command::cut)
            removeBlocks(indices);
        return;
    }
    case Command::paste: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data)
            return;
        std::vector<TextLayoutModel::BlockPtr> pasted;
        std::vector<std::optional<std::string>> fontIDs;
        for (const auto& payload : TextBlockMime::read(*data)) {
            pasted.push_back(std::make_shared<TextLayoutModel::Block>(payload.block, model_->font(), model_->config()));
            fontIDs.push_back(payload.fontID);
        }
        TextLayoutModel::BlockPtr anchor = target;
        if (!anchor && selection_ && selection_->last() && *selection_->last() < model_->blocks.size())
            anchor = model_->blocks[*selection_->last()];
        insertBlocks(pasted, anchor);
        if (options_.onDropFonts) {
            for (std::size_t i = 0; i < pasted.size(); ++i) {
                if (!fontIDs[i])
                    continue;
                FontItemDescriptor descriptor;
                descriptor.fontIDs = {*fontIDs[i]};
                descriptor.primaryID = *fontIDs[i];
                options_.onDropFonts(pasted[i], descriptor);
            }
        }
        return;
    }
    case Command::remove:
        removeBlocks(targetIndices(target, hasTarget));
        return;
    }
}

void DetailTextController::insertBlocks(const std::vector<TextLayoutModel::BlockPtr>& blocks,
                                        const TextLayoutModel::BlockPtr& after)
{
    try {
        model_->insert(blocks, after);
    } catch (const std::exception& error) {
        showSaveFailure(error.what());
    }
    const int origin = visibleRectOf(view_).top();
    setBlocks(model_->blocks);
    scrollViewTo(view_, origin);
    if (blocks.empty())
        return;
    if (const auto index = indexOf(blocks.front())) {
        if (selection_)
            selection_->target(*index, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier), false);
        scrollToBlock(*index);
    }
}

void DetailTextController::removeBlocks(const std::set<std::size_t>& indices)
{
    std::vector<TextLayoutModel::BlockPtr> kept;
    for (std::size_t i = 0; i < model_->blocks.size(); ++i)
        if (!indices.contains(i))
            kept.push_back(model_->blocks[i]);
    model_->blocks = std::move(kept);
    model_->commit();
    bool saved = true;
    if (model_->shouldAutoSave()) {
        try {
            model_->save();
        } catch (const std::exception& error) {
            saved = false;
            showSaveFailure(error.what());
        }
    }
    if (saved)
        model_->notifier().notify(TextLayoutModel::Change::structure);
    const int origin = visibleRectOf(view_).top();
    if (selection_)
        selection_->reset();
    setBlocks(model_->blocks);
    scrollViewTo(view_, origin);
}

void DetailTextController::showSaveFailure(const std::string& reason)
{
    Logger::warning({"Could not save layout", reason});
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = glyphora::tr("detail.text.save.fail", "Could not save layout",
                                     "Alert title to inform that saving the layout failed");
    alert.informativeText = reason;
    alerter_.show(alert, std::nullopt, [](AlertResponse) {});
}

void DetailTextController::beginDrag(QPointF point, Qt::KeyboardModifiers modifiers)
{
    if (!allowDragMagnification)
        return;
    auto& size = model_->sizeMagnifier();
    auto& lineHeight = model_->lineHeightMagnifier();
    drag_ = std::make_unique<TextTabRules::MagnifyDrag>(
        Point{point.x(), point.y()}, TextTabRules::MagnifyDrag::Range{size.value(), size.minValue(), size.maxValue()},
        TextTabRules::MagnifyDrag::Range{lineHeight.value(), lineHeight.minValue(), lineHeight.maxValue()});
    setInfoVisible(modifiers.testFlag(Qt::AltModifier) ? TextBlockInfoDisplay::lineHeight : TextBlockInfoDisplay::size);
}

void DetailTextController::dragTo(QPointF point)
{
    if (!drag_)
        return;
    const auto step = drag_->drag(Point{point.x(), point.y()});
    if (step.show)
        setInfoVisible(*step.show);
    if (step.size && *step.size != model_->sizeMagnifier().rawValue())
        model_->sizeMagnifier().setRawValue(*step.size);
    if (step.lineHeight && *step.lineHeight != model_->lineHeightMagnifier().rawValue())
        model_->lineHeightMagnifier().setRawValue(*step.lineHeight);
}

void DetailTextController::endDrag()
{
    drag_.reset();
    setInfoVisible(TextBlockInfoDisplay::none);
}

void DetailTextController::setInfoVisible(TextBlockInfoDisplay display)
{
    if (options_.onShowInfo) {
        options_.onShowInfo(display);
        return;
    }
    infoDisplay_ = display; // for the views made later
    for (TextBlockController* controller : blockControllers_)
        controller->setInfoDisplay(display, display != TextBlockInfoDisplay::none);
}

void DetailTextController::magnify(double magnification)
{
    Magnifier& factor = pinchOnLineHeight ? model_->lineHeightMagnifier() : model_->sizeMagnifier();
    setInfoVisible(pinchOnLineHeight ? TextBlockInfoDisplay::lineHeight : TextBlockInfoDisplay::size);
    const double raw = factor.rawValue();
    const double next = pinchOnLineHeight
                            ? TextTabRules::pinchedLineHeight(raw, magnification, factor.minValue(), factor.maxValue())
                            : TextTabRules::pinchedSize(raw, magnification, factor.minValue(), factor.maxValue());
    if (next != raw)
        factor.setRawValue(next);
}

void DetailTextController::step(int steps)
{
    magnify(0.1 * steps);
    setInfoVisible(TextBlockInfoDisplay::none);
}

Magnifyable* DetailTextController::magnifier(const MagnificationGesture& gesture)
{
    if (isEditingBlock_)
        return nullptr;
    pinchOnLineHeight = gesture.isAlternative();
    return this;
}

void DetailTextController::scrollToBlock(std::size_t index)
{
    if (index < 1 || index >= model_->blocks.size()) {
        if (index < 1)
            scrollViewTo(view_, 0);
        return;
    }
    // While the window moves to the block, the part still shown is the old
    // one: the relayout must not move the window back there before the
    // scroll below reaches the block.
    const bool wasUpdating = std::exchange(updatingWindow_, true);
    if (!blockController(index)) {
        // A block of a long layout without a view: the window moves to it first.
        const std::size_t first = index > TextTabRules::kMaxBuiltBlocks / 4 ? index - TextTabRules::kMaxBuiltBlocks / 4 : 0;
        buildBlockWindow(first, first + TextTabRules::kMaxBuiltBlocks / 2);
        listLayout_->activate();
        list_->updateGeometry();
        if (view_)
            view_->relayout();
    }
    TextBlockController* block = blockController(index);
    if (!block) {
        updatingWindow_ = wasUpdating;
        return;
    }
    const QRect frame(block->mapTo(view_, QPoint(0, 0)), block->size());
    const QRect wanted = frame.adjusted(0, -margins_.top(), 0, margins_.bottom());
    const QRect visible = visibleRectOf(view_);
    if (wanted.height() <= visible.height()) {
        if (index + 1 == model_->blocks.size())
            scrollViewTo(view_, std::max(0, view_->height() - visible.height()));
        else if (wanted.top() < visible.top())
            scrollViewTo(view_, wanted.top());
        else if (wanted.bottom() > visible.bottom())
            scrollViewTo(view_, wanted.bottom() - visible.height() + 1);
    } else {
        scrollViewTo(view_, wanted.top());
    }
    updatingWindow_ = wasUpdating;
}

void DetailTextController::selectNextBlock(KeyScrollStep step)
{
    const auto next = TextTabRules::nextBlock(blocksWithText(), selection_ ? selection_->last() : std::nullopt,
                                              step == KeyScrollStep::document);
    if (!next || model_->blocks.empty())
        return;
    const std::size_t index = std::min(*next, model_->blocks.size() - 1);
    if (selection_)
        selection_->target(index, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier), false);
    scrollToBlock(index);
}

void DetailTextController::selectPreviousBlock(KeyScrollStep step)
{
    const auto previous = TextTabRules::previousBlock(blocksWithText(), selection_ ? selection_->last() : std::nullopt,
                                                      step == KeyScrollStep::document);
    if (!previous || model_->blocks.empty())
        return;
    const std::size_t index = std::min(*previous, model_->blocks.size() - 1);
    if (selection_)
        selection_->target(index, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier), false);
    scrollToBlock(index);
}

std::vector<double> DetailTextController::blockTops() const
{
    std::vector<double> tops;
    for (const BlockFrame& frame : blockFrames())
        tops.push_back(frame.top);
    return tops;
}

std::vector<DetailTextController::BlockFrame> DetailTextController::blockFrames() const
{
    std::vector<BlockFrame> frames;
    if (!windowed_) {
        for (TextBlockController* block : blockControllers_)
            frames.push_back({double(block->mapTo(view_, QPoint(0, 0)).y()), double(block->height())});
        return frames;
    }
    const TextTabRules::BlockColumn column = blockColumn();
    const double origin = list_ ? list_->mapTo(view_, QPoint(0, 0)).y() : 0;
    frames.reserve(column.count);
    double top = origin;
    for (std::size_t i = 0; i < column.count; ++i) {
        TextBlockController* block = blockController(i);
        const double height = block ? block->height() : column.estimated;
        frames.push_back({block ? double(block->mapTo(view_, QPoint(0, 0)).y()) : top, height});
        top = frames.back().top + height;
    }
    return frames;
}

std::vector<bool> DetailTextController::blocksWithText() const
{
    std::vector<bool> hasText;
    for (const auto& block : model_->blocks)
        hasText.push_back(!block->block.content.empty());
    return hasText;
}

void DetailTextController::moveDown(KeyScrollStep step)
{
    const QRect visible = visibleRectOf(view_);
    switch (step) {
    case KeyScrollStep::line:
        scrollViewTo(view_, visible.top() + 160);
        return;
    case KeyScrollStep::page:
        if (const auto top = TextTabRules::pageDownTarget(blockTops(), visible.top()))
            scrollViewTo(view_, int(*top));
        return;
    case KeyScrollStep::document:
        scrollViewTo(view_, view_->height());
        return;
    }
}

void DetailTextController::moveUp(KeyScrollStep step)
{
    const QRect visible = visibleRectOf(view_);
    switch (step) {
    case KeyScrollStep::line:
        scrollViewTo(view_, visible.top() - 160);
        return;
    case KeyScrollStep::page:
        if (const auto top = TextTabRules::pageUpTarget(blockTops(), visible.top()))
            scrollViewTo(view_, int(*top));
        return;
    case KeyScrollStep::document:
        scrollViewTo(view_, 0);
        return;
    }
}

void DetailTextController::applyConfig(const DisplayConfig& config)
{
    model_->setConfig(config);
}

void DetailTextController::show(const DisplayConfig& config)
{
    applyConfig(config);
    fadeIn(view_);
}

void DetailTextController::update(const DisplayConfig& config)
{
    applyConfig(config);
}

void DetailTextController::setTheme(const DisplayTheme& theme)
{
    DisplayConfig config = model_->config();
    config.theme = theme;
    applyConfig(config);
}

void DetailTextController::setFeatures(const DisplayFeatures& features)
{
    DisplayConfig config = model_->config();
    config.features = features;
    applyConfig(config);
}

void DetailTextController::setOptions(const DisplayOptions& options)
{
    DisplayConfig config = model_->config();
    config.options = options;
    applyConfig(config);
}

void DetailTextController::selectBlock(const TextLayoutModel::BlockPtr& block, Qt::KeyboardModifiers modifiers)
{
    if (block->block.content.empty() || (drag_ && drag_->isActive()))
        return;
    const auto index = indexOf(block);
    if (!index || !selection_)
        return;
    selection_->target(*index, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
}

QMenu* DetailTextController::blockMenu(const TextLayoutModel::BlockPtr& block)
{
    return addBlockMenu(block);
}

void DetailTextController::beginEditing(const TextLayoutModel::BlockPtr&)
{
    isEditingBlock_ = true;
    setInfoVisible(TextBlockInfoDisplay::size);
}

void DetailTextController::endEditing(const TextLayoutModel::BlockPtr&)
{
    isEditingBlock_ = false;
    setInfoVisible(TextBlockInfoDisplay::none);
}

void DetailTextController::dropFonts(const FontItemDescriptor& descriptor, const TextLayoutModel::BlockPtr& block)
{
    if (!options_.onDropFonts)
        return;
    if (view_ && view_->window())
        view_->window()->activateWindow();
    options_.onDropFonts(block, descriptor);
}

} // namespace glyphora
