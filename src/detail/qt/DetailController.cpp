#include "detail/qt/DetailController.h"

#include "lists/FontSetActivation.h"
#include "library/MainStorage.h"

#include "detail/DetailViewOptions.h"

#include "detail/qt/DetailBodyView.h"
#include "detail/qt/DetailCommands.h"
#include "detail/qt/DetailHeaderView.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/FontCollecting.h"
#include "library/Tag.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCell.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/ImageResource.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "navigation/Router.h"
#include "navigation/ViewMenu.h"
#include "detail/qt/DetailFooterView.h"
#include "lists/qt/PreviewCellHandle.h"

#include "platform/facilities/fonts/FontFace.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

// Fades a part of the leaving pane to transparent (at once under reduced motion).
void fadeOut(QWidget* widget)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(static_cast<int>(std::lround(ReducedMotion::shared().duration(0.25) * 1000)));
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// A tab whose maker is not in its slot yet: an empty page.
class EmptyDetailTab final : public DetailContentControlling {
public:
    EmptyDetailTab() : page_(std::make_unique<QWidget>()) { page_->setObjectName(QStringLiteral("EmptyDetailTab")); }
    QWidget* contentView() override { return page_.get(); }
    void show(const DisplayConfig&) override {}
    void update(const DisplayConfig&) override {}

private:
    std::unique_ptr<QWidget> page_;
};

// Which tabs apply, from the font's table directory alone: no table is read.
DetailFontTraits traitsOf(const FontItem& item)
{
    if (!item.hasFont())
        return {};
    return item.withFont([](const FontFace& face) {
        const std::vector<std::uint32_t> tables = face.tableTags();
        const auto has = [&tables](std::uint32_t tag) {
            return std::find(tables.begin(), tables.end(), tag) != tables.end();
        };
        DetailFontTraits traits;
        traits.hasFeatures = has(FontFace::tag("GSUB")) || has(FontFace::tag("GPOS")) || has(FontFace::tag("morx"));
        traits.isVariable = has(FontFace::tag("fvar"));
        traits.isColor = has(FontFace::tag("COLR")) || has(FontFace::tag("sbix")) || has(FontFace::tag("CBDT")) ||
                         has(FontFace::tag("SVG "));
        traits.hasPalettes = has(FontFace::tag("CPAL"));
        return traits;
    });
}

constexpr int defaultHeaderCellHeight = 160;
// How long a click on the header takes to grow or shrink it, on the entry curve.
constexpr double headerResizeDuration = 0.4;

} // namespace

DetailController::DetailController(const std::shared_ptr<DetailCoordinator>& coordinator,
                                   const DetailCoordinator::Request& request, std::string routeName,
                                   DetailTabFactories factories, Preferences& prefs)
    : coordinator_(coordinator), container_(request.container), fontItem_(request.item),
      routeName_(std::move(routeName)), initialFontID_(request.item.id()), detail_(request.detail, prefs),
      factories_(std::move(factories)), prefs_(prefs), commands_(std::make_unique<DetailCommands>(*this))
{
    setObjectName(QStringLiteral("DetailView"));
    setFocusPolicy(Qt::StrongFocus);
    if (auto index = container_ ? container_->index(fontItem_.id()) : std::nullopt) {
        mainContainerIndex_ = *index;
    } else {
        Logger::error({"Could not find index for main font", fontItem_.id()});
        mainContainerIndex_ = 0;
    }

    // The header cell grows out of the cell the pane was opened from.
    auto* preview = new PreviewCell(std::make_unique<EngineImageSource>());
    std::optional<std::string> title = fontItem_.cached().localizedDisplayName.value_or(fontItem_.cached().displayName);
    int cellHeight = defaultHeaderCellHeight;
    if (auto handle = std::dynamic_pointer_cast<PreviewCellHandle>(request.cell); handle && handle->cell()) {
        const PreviewCell& source = *handle->cell();
        lastDisplayConfig_ = source.displayConfig();
        lastDisplayConfig_.variations.clear();
        if (source.title())
            title = source.title();
        cellHeight = std::max(cellHeight, source.height());
        // The cell it grows out of lends it its compare button.
        preview->setShowCompareButton(source.showsCompareButton());
    }
    // The quick action the overview's cells offer: collecting, or (while a
    // click collects) the details action, which here resizes the header.
    preview->setAction(CellConfig::Action::forCellActionPrimary(prefs.integer(Preferences::cellActionPrimary())));
    // An empty preview text shows the font's name, as in the overview.
    preview->configure(lastDisplayConfig_, title);
    preview->setFontItem(fontItem_);
    preview->setTitle(title);
    preview->setFamilyCount(0);
    preview->setAlwaysShowBorder(false);
    preview->resize(preview->width(), cellHeight);
    preview->setDelegate(this);
    // On: the viewed font becomes the compared one; off: nothing is compared.
    connect(preview, &PreviewCell::compareRequested, this, [this, preview] {
        auto coordinator = coordinator_.lock();
        auto fonts = coordinator ? coordinator->fontDelegate() : nullptr;
        if (isHiding_ || !fonts)
            return;
        const bool on = preview->compareButton() && preview->compareButton()->isChecked();
        if (on)
            fonts->compare(fontItem_.id());
        else if (fonts->compareHandler)
            fonts->compareHandler(std::nullopt);
    });

    sizing_ = factories_.headerSizing ? factories_.headerSizing(cellHeight) : nullptr;
    if (!sizing_)
        sizing_ = std::make_unique<FixedHeaderSizing>(cellHeight);

    header_ = new DetailHeaderView(preview, container_ ? static_cast<int>(container_->count()) : 0, this);
    header_->setPreviewCellHeight(cellHeight);
    preview->installEventFilter(this);
    header_->onSwitch = [this](Detail detail) { showTab(detail); };
    header_->onViewFamily = [this](QWidget& badge) { showFamilyMenu(badge); };

    // The header's fonts leave by dragging as the overview's do: through a
    // dragger that exports copies for receivers outside the program.
    dragSource_ = std::make_unique<FontDragSource>();
    QPointer<QWidget> view = this;
    dragger_ = FontDragger::make(
        [view] {
            auto alerter = std::make_shared<Alerter>([view]() -> QWidget* { return view ? view->window() : nullptr; });
            return std::make_shared<ExportAction>(std::move(alerter), exportDesktop(view ? view->window() : nullptr));
        },
        prefs);
    std::weak_ptr<DetailCoordinator> weakCoordinator = coordinator;
    dragger_->setFontDelegate([weakCoordinator]() -> std::shared_ptr<FontDelegate> {
        auto held = weakCoordinator.lock();
        return held ? held->fontDelegate() : nullptr;
    });
    dragger_->attach(*dragSource_);
    setColor(toQColor(Theme::current().Base));
    updateAvailableTabs();
    refreshHeader();
    layoutParts();
}

DetailController::~DetailController()
{
    // The tabs own their views: take them out before the widgets go.
    if (body_)
        body_->setDocumentView(nullptr, false);
    if (footer_)
        footer_->setAuxiliaryView(nullptr);
}

// --- The commands and the header's gestures, answered by DetailCommands

ContentResponder* DetailController::tabResponder(ViewAction action) const
{
    auto* tab = dynamic_cast<ContentResponder*>(contentController_);
    return tab && tab->handlesAction(action) ? tab : nullptr;
}

bool DetailController::handlesAction(ViewAction action) const
{
    return commands_->handlesAction(action) || tabResponder(action);
}

bool DetailController::validateAction(ViewAction action) const
{
    if (ContentResponder* tab = tabResponder(action))
        return !isHiding_ && tab->validateAction(action);
    return commands_->validateAction(action);
}

void DetailController::performAction(ViewAction action, ActionSender& sender)
{
    if (ContentResponder* tab = tabResponder(action)) {
        if (!isHiding_)
            tab->performAction(action, sender);
        return;
    }
    commands_->performAction(action, sender);
}

std::shared_ptr<PrintCoordinator> DetailController::printCoordinator() { return commands_->printCoordinator(); }

DetailFontSets DetailController::fontSets() const { return commands_->fontSets(); }

void DetailController::quickAttach(DetailFontOrigin origin) { commands_->quickAttach(origin); }

void DetailController::showHeaderContextMenu(QPoint globalPos) { commands_->showHeaderContextMenu(globalPos); }

void DetailController::showFamilyMenu(QWidget& below) { commands_->showFamilyMenu(below); }

QMenu* DetailController::shownMenu() const { return commands_->shownMenu(); }

const std::shared_ptr<TagAttachPopoverController>& DetailController::quickAttachPopover() const
{
    return commands_->quickAttachPopover();
}

void DetailController::previewCellRightClicked() { commands_->previewCellRightClicked(); }

bool DetailController::previewCellLongPressed(bool onAction, bool onActivation)
{
    return commands_->previewCellLongPressed(onAction, onActivation);
}

void DetailController::previewCellDragStarted(Point) { commands_->previewCellDragStarted(); }

void DetailController::routeDidChange(const RouteEvent& event)
{
    switch (event.kind()) {
    case RouteEvent::Kind::willAppear:
    case RouteEvent::Kind::didAppear:
        isHiding_ = false;
        if (!isAssembled_)
            assemble();
        break;
    case RouteEvent::Kind::didReveal:
        isHiding_ = false;
        if (!isAssembled_)
            assemble();
        reveal();
        break;
    case RouteEvent::Kind::willHide: isHiding_ = true; break;
    case RouteEvent::Kind::willRemove:
        isHiding_ = true;
        // The pane leaves: its controls, body and footer fade while it shrinks.
        header_->fadeOutControls();
        if (isVisible()) {
            for (QWidget* part : {static_cast<QWidget*>(body_), static_cast<QWidget*>(footer_)})
                if (part)
                    fadeOut(part);
        }
        break;
    case RouteEvent::Kind::willDisappear:
        isHiding_ = true;
        // It shrinks back into the cell it came from at the size it shows now.
        if (isVisible()) {
            sizing_->isExpandLocked = true;
            sizing_->base.reset();
            updatePreview(PreviewMode::none, std::nullopt, 0, true);
        }
        break;
    case RouteEvent::Kind::didDisappear:
        isHiding_ = true;
        if (onRouteGone) {
            auto gone = std::move(onRouteGone);
            onRouteGone = nullptr;
            gone();
        }
        break;
    }
}

void DetailController::reveal()
{
    // Back on top: what changed in the toolbar while the pane was covered.
    if (displayConfigProvider_) {
        DisplayConfig config = displayConfigProvider_->displayConfig();
        config.variations.clear();
        const bool recolour = !(config.theme == lastDisplayConfig_.theme);
        lastDisplayConfig_ = std::move(config);
        if (recolour) {
            setColor(toQColor(Theme::current().Base));
            header_->updateColors();
            if (footer_)
                footer_->updateColors();
            updateAvailableTabs();
        }
    }
    if (contentController_)
        contentController_->update(lastDisplayConfig_);
    if (!sizing_->isExpandLocked)
        sizing_->base = DetailHeaderSizing::Base{lastDisplayConfig_.pointSize, measuredScroll()};
    refreshHeader();
    updatePreview(PreviewMode::immediate, std::nullopt, 0, true);
}

void DetailController::assemble()
{
    isAssembled_ = true;
    body_ = new DetailBodyView(this);
    footer_ = new DetailFooterView(this);
    header_->raise();
    body_->setHeaderHeight([weak = QPointer<DetailController>(this)](double offset) {
        if (!weak)
            return 0.0;
        const auto size = weak->sizing_->size(weak->lastDisplayConfig_, offset, weak->width());
        return size.height + DetailHeaderView::previewInset + DetailHeaderView::belowPreview;
    });
    body_->observeScrolling([this] {
        // The hairline under the switchers fades in over the first 20 px of
        // scrolling, as the document starts to pass under the header.
        header_->setHairlineAlpha(body_->scrollOffset() / 20.0);
        updatePreviewForScroll();
    });
    body_->show();
    footer_->show();
    layoutParts();
    showTab(detail_.initial());
}

void DetailController::layoutParts()
{
    const int footerHeight = footer_ ? footer_->sizeHint().height() : 0;
    header_->setGeometry(0, 0, width(), header_->headerHeight());
    if (body_)
        body_->setGeometry(0, 0, width(), std::max(0, height() - footerHeight));
    if (footer_)
        footer_->setGeometry(0, height() - footerHeight, width(), footerHeight);
    header_->raise();
}

void DetailController::resizeEvent(QResizeEvent* event)
{
    ContainerView::resizeEvent(event);
    layoutParts();
    updatePreviewForScroll();
}

DetailContentControlling* DetailController::contentController(Detail detail)
{
    if (auto kept = tabs_.find(detail); kept != tabs_.end())
        return kept->second.get();
    std::shared_ptr<DetailContentControlling> made;
    if (const auto& factory = factories_[detail])
        made = factory(*this);
    else
        made = std::make_shared<EmptyDetailTab>();
    if (!made)
        return nullptr;
    tabs_[detail] = made;
    return made.get();
}

void DetailController::showTab(Detail detail)
{
    if (isHiding_)
        return;
    isSwitchingTabs_ = true;
    Logger::info({"Show", detail_.current() ? detailTitle(*detail_.current()) : std::string(), "->",
                  detailTitle(detail), fontItem_.cached().postScriptName});
    if (detail_.current() && body_)
        storedScroll_[*detail_.current()] = body_->scrollOffset();

    header_->select(detail);
    if (contentController_) {
        contentController_->stopAnimations();
        contentController_->hide();
    }
    DetailContentControlling* controller = contentController(detail);
    if (!controller) {
        Logger::error({"Could not create detail controller", detailTitle(detail)});
        isSwitchingTabs_ = false;
        return;
    }
    if (body_)
        body_->setDocumentView(controller->contentView(), controller->allowsWideContent(),
                               controller->scrollsItself());
    if (footer_)
        footer_->setAuxiliaryView(controller->auxiliaryView());

    const double position = storedScroll_.contains(detail) ? storedScroll_[detail] : 0;
    if (!sizing_->isExpandLocked)
        sizing_->base = DetailHeaderSizing::Base{header_->preview().displayConfig().pointSize, position};
    updatePreview(PreviewMode::immediate, std::nullopt, position, false);
    if (body_)
        body_->scrollToOffset(position);

    controller->show(lastDisplayConfig_);
    contentController_ = controller;
    if (auto* family = dynamic_cast<DetailFamilyControlling*>(controller))
        if (auto font = viewedStoredFont())
            family->selectFont(*font);
    if (QWidget* focus = controller->focusView())
        focus->setFocus();
    else
        setFocus();
    detail_.shown(detail);
    isSwitchingTabs_ = false;
}

void DetailController::setFontItem(const FontItem& item, std::optional<Detail> detail)
{
    const auto index = container_ ? container_->index(item.id()) : std::nullopt;
    if (!index) {
        Logger::error({"Could not find font", item.cached().postScriptName});
        return;
    }
    mainContainerIndex_ = *index;
    const bool newFont = item.id() != fontItem_.id();
    if (newFont) {
        fontItem_ = item;
        for (const Detail content : {Detail::characters, Detail::text, Detail::features, Detail::variations,
                                     Detail::info}) {
            auto kept = tabs_.find(content);
            if (kept == tabs_.end())
                continue;
            if (contentController_ == kept->second.get()) {
                // The view leaves the body before its tab goes.
                if (body_)
                    body_->setDocumentView(nullptr, false);
                if (footer_)
                    footer_->setAuxiliaryView(nullptr);
                contentController_ = nullptr;
            }
            tabs_.erase(kept);
        }
        std::erase_if(storedScroll_, [](const auto& entry) { return !isFamilyDetail(entry.first); });
        if (auto* family = dynamic_cast<DetailFamilyControlling*>(contentController_))
            if (auto font = viewedStoredFont())
                family->selectFont(*font);
    }
    lastDisplayConfig_.variations.clear();
    refreshHeader();
    updatePreview(PreviewMode::immediate, std::nullopt, 0, true);
    updateAvailableTabs();
    if (isSwitchingTabs_)
        return;
    const auto target = detail ? detail : detail_.current();
    if (!target)
        return;
    const bool keep = target == detail_.current() && contentController_ && (!newFont || isFamilyDetail(*target));
    if (!keep && isAssembled_)
        showTab(*target);
}

std::optional<ManagedFont> DetailController::viewedStoredFont() const
{
    if (!container_ || mainContainerIndex_ >= container_->count())
        return std::nullopt;
    return container_->managed(mainContainerIndex_);
}

std::vector<ManagedFont> DetailController::headerFonts() const
{
    if (!container_)
        return {};
    if (prefs_.boolValue(Preferences::targetFamilyInDetail())) {
        std::vector<ManagedFont> all;
        for (std::size_t row = 0; row < container_->count(); ++row)
            all.push_back(container_->managed(row));
        return all;
    }
    if (auto font = viewedStoredFont())
        return {*font};
    return {};
}

void DetailController::refreshHeader()
{
    const bool collected =
        container_ && mainContainerIndex_ < container_->count() &&
        hasSome(container_->tagMatch(mainContainerIndex_, Tag::quickCollection()));
    const auto fonts = headerFonts();
    FontSetActivation::FileOf fileOf;
    FontSetActivation::ProtectedTest isProtected;
    if (auto coordinator = coordinator_.lock();
        coordinator && coordinator->fontActions() && coordinator->services().storage) {
        std::shared_ptr<Database> db = coordinator->services().storage->store()->db();
        fileOf = [db](const ManagedFont& font) { return font.fileURL(*db); };
        isProtected = [coordinator](const std::filesystem::path& file) {
            return coordinator->fontActions()->isProtected(file);
        };
    }
    const auto activation =
        FontSetActivation([this](const ManagedFont& font, const Tag& tag) { return container_->isTagged(font, tag); },
                          std::move(fileOf), std::move(isProtected))
            .activation(fonts);
    const std::size_t familySize = container_ ? container_->count() : 0;
    const auto& cached = fontItem_.cached();
    const std::string title = detailHeaderTitle(cached.localizedDisplayName.value_or(cached.displayName), familySize,
                                                prefs_.boolValue(Preferences::targetFamilyInDetail()));
    header_->update(fontItem_, title, collected, activation, static_cast<int>(familySize));
    if (contentController_)
        contentController_->reload();
}

void DetailController::updateAvailableTabs() { header_->setAvailableTabs(availableDetails(traitsOf(fontItem_))); }

double DetailController::measuredScroll() const { return body_ ? body_->scrollOffset() : 0; }

void DetailController::updatePreviewForScroll()
{
    const auto size = sizing_->size(lastDisplayConfig_, measuredScroll(), width());
    if (previewSizeCache_ && *previewSizeCache_ == size)
        return;
    updatePreview(PreviewMode::immediate, size, 0, true);
}

void DetailController::updatePreviewAtOnce() { updatePreview(PreviewMode::immediate, std::nullopt, 0, true); }

DetailContentControlling* DetailController::madeTab(Detail detail) const
{
    const auto kept = tabs_.find(detail);
    return kept != tabs_.end() ? kept->second.get() : nullptr;
}

void DetailController::updatePreview(PreviewMode mode, std::optional<HeaderPreviewSize> size, double scrollPosition,
                                     bool measuresScroll)
{
    if (isUpdatingPreview_) {
        Logger::warning({"Recursively updated preview"});
        return;
    }
    isUpdatingPreview_ = true;
    const double position = measuresScroll ? measuredScroll() : scrollPosition;
    const HeaderPreviewSize applied = size ? *size : sizing_->size(lastDisplayConfig_, position, width());
    previewSizeCache_ = applied;

    const double below = DetailHeaderView::previewInset + DetailHeaderView::belowPreview;
    if (body_)
        body_->setContentInsets(applied.height + below, applied.topCellHeight + below,
                                applied.expandedCellHeight + below);
    DisplayConfig config = lastDisplayConfig_;
    config.pointSize = applied.pointSize;
    header_->preview().configure(config, header_->preview().title());
    const int height = static_cast<int>(applied.height);
    if (headerAnimation_)
        headerAnimation_->stop();
    const double duration = ReducedMotion::shared().duration(headerResizeDuration);
    if (mode == PreviewMode::animated && duration > 0 && height != header_->previewCellHeight()) {
        animateHeader(height, duration);
    } else {
        header_->setPreviewCellHeight(height);
        if (mode != PreviewMode::none) {
            layoutParts();
            // Only a change of what the picture shows (settings, font, size) draws it anew.
            header_->preview().renderIfNeeded(QSizeF(), true);
        }
    }
    isUpdatingPreview_ = false;
}

void DetailController::animateHeader(int height, double seconds)
{
    if (!headerAnimation_) {
        headerAnimation_ = new QVariantAnimation(this);
        connect(headerAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            header_->setPreviewCellHeight(value.toInt());
            layoutParts();
        });
        // The picture is drawn once, at the size the header ends with.
        connect(headerAnimation_, &QVariantAnimation::finished, this, [this] {
            layoutParts();
            header_->preview().renderIfNeeded(QSizeF(), true);
        });
    }
    headerAnimation_->setStartValue(header_->previewCellHeight());
    headerAnimation_->setEndValue(height);
    headerAnimation_->setDuration(static_cast<int>(seconds * 1000));
    headerAnimation_->setEasingCurve(AnimationCurves::entry());
    headerAnimation_->start();
}

void DetailController::togglePreviewSize()
{
    sizing_->isExpandLocked = !sizing_->isExpandLocked;
    sizing_->base.reset();
    previewSizeCache_.reset();
    updatePreview(PreviewMode::animated, std::nullopt, 0, true);
}

void DetailController::tabChoseFeatures(const DisplayFeatures& features)
{
    lastDisplayConfig_.features = features;
    updatePreview(PreviewMode::immediate, std::nullopt, 0, true);
}

void DetailController::tabCommittedFeature(const DisplayFeature& feature, bool enabled)
{
    if (featureChooser_)
        featureChooser_->toggleFeature(feature, enabled);
}

void DetailController::tabChangedVariations(const DisplayConfig& config)
{
    lastDisplayConfig_.variations = config.variations;
    lastDisplayConfig_.palette = config.palette;
    updatePreview(PreviewMode::immediate, std::nullopt, 0, true);
}

void DetailController::tabChangedTextLayout()
{
    if (!sizing_->isExpandLocked)
        sizing_->base = DetailHeaderSizing::Base{header_->preview().displayConfig().pointSize, 0};
}

void DetailController::forwardConfig()
{
    updatePreview(PreviewMode::immediate, std::nullopt, 0, true);
    if (contentController_)
        contentController_->update(lastDisplayConfig_);
}

void DetailController::setDisplayConfigProvider(const DisplayConfigProvider* provider)
{
    displayConfigProvider_ = provider;
    if (!provider)
        return;
    // The header shows the font as the toolbar's settings say; variations
    // belong to the Variables tab alone.
    DisplayConfig config = provider->displayConfig();
    config.variations.clear();
    if (config == lastDisplayConfig_)
        return;
    lastDisplayConfig_ = std::move(config);
    // A pane already on screen catches up at once, its header starting over
    // from the new size where the body stands.
    if (isAssembled_) {
        if (!sizing_->isExpandLocked)
            sizing_->base = DetailHeaderSizing::Base{lastDisplayConfig_.pointSize, measuredScroll()};
        forwardConfig();
    } else {
        // The first tab's header continues from the size the header shows.
        header_->preview().configure(lastDisplayConfig_, header_->preview().title());
    }
}

void DetailController::setContent(const DisplayContent& content)
{
    lastDisplayConfig_.content = content;
    forwardConfig();
}

void DetailController::setPointSize(double size)
{
    lastDisplayConfig_.pointSize = size;
    // The header follows the toolbar's size from here on: it no longer
    // grows back to the size it had when the body was scrolled to the top.
    sizing_->isExpandLocked = true;
    sizing_->base.reset();
    forwardConfig();
}

void DetailController::setTracking(double tracking)
{
    lastDisplayConfig_.tracking = tracking;
    forwardConfig();
}

void DetailController::setCompareItem(const std::optional<FontItem>& item)
{
    lastDisplayConfig_.compareItem = item;
    forwardConfig();
}

void DetailController::setTheme(const DisplayTheme& theme)
{
    lastDisplayConfig_.theme = theme;
    setColor(toQColor(Theme::current().Base));
    header_->updateColors();
    if (footer_)
        footer_->updateColors();
    updateAvailableTabs();
    forwardConfig();
}

void DetailController::setAlignment(DisplayConfig::Alignment alignment)
{
    lastDisplayConfig_.alignment = alignment;
    forwardConfig();
}

void DetailController::setFeatures(const DisplayFeatures& features)
{
    lastDisplayConfig_.features = features;
    forwardConfig();
    // The Features tab takes them as its choice too: its rows follow.
    if (contentController_)
        contentController_->setFeatures(features);
}

void DetailController::setOptions(const DisplayOptions& options)
{
    if (options == lastDisplayConfig_.options)
        return;
    lastDisplayConfig_.options = options;
    forwardConfig();
}

Magnifyable* DetailController::magnifier(const MagnificationGesture& gesture)
{
    if (!contentController_)
        return nullptr;
    if (const auto location = gesture.location()) {
        const QPoint local = mapFromGlobal(QPointF(location->x, location->y)).toPoint();
        if (local.y() <= header_->geometry().bottom())
            return nullptr;
    }
    return contentController_->magnifier(gesture);
}

std::optional<std::string> DetailController::viewToggleImage() const
{
    return ImageResource::detailListTemplate.name;
}

void DetailController::close()
{
    auto coordinator = coordinator_.lock();
    if (!coordinator || !coordinator->services().router)
        return;
    coordinator->services().router->pop(Router::Predicate(), true);
}

namespace {

// Whether the focus is in a field that takes typing (which keeps Backspace);
// a read-only field does not take it.
bool textInputHasFocus()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

bool DetailController::isBackKey(const QKeyEvent& event)
{
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Left:
        return modifiers == Qt::AltModifier;
    case Qt::Key_BracketLeft:
        return modifiers == Qt::ControlModifier;
    case Qt::Key_Backspace:
        return modifiers == Qt::NoModifier && !textInputHasFocus();
    case Qt::Key_Back:
        return true;
    default:
        return false;
    }
}

void DetailController::keyPressEvent(QKeyEvent* event)
{
    if (isHiding_) {
        ContainerView::keyPressEvent(event);
        return;
    }
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier &&
        !detailClicksCollect(prefs_.integer(Preferences::cellActionPrimary()))) {
        close();
        return;
    }
    if (isBackKey(*event)) {
        close();
        return;
    }
    // Ctrl+1 … Ctrl+7 pick the tabs, as the View menu's items do.
    if (modifiers == Qt::ControlModifier && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_7) {
        if (auto detail = detailFromRaw(event->key() - Qt::Key_1))
            showTab(*detail);
        return;
    }
    // Page keys, Home and End that no view inside took scroll the tab on screen.
    if (contentController_ && keyScroller_.handle(*event, *contentController_))
        return;
    ContainerView::keyPressEvent(event);
}

bool DetailController::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the header closes the pane, unless a click collects.
    if (header_ && watched == &header_->preview() && event->type() == QEvent::MouseButtonDblClick && !isHiding_ &&
        prefs_.integer(Preferences::cellActionPrimary()) != 2) {
        close();
        return true;
    }
    return ContainerView::eventFilter(watched, event);
}

void DetailController::previewCellClicked(bool)
{
    if (isHiding_)
        return;
    if (prefs_.integer(Preferences::cellActionPrimary()) == 2) {
        toggleHeaderFontsInQuickCollection();
        return;
    }
    togglePreviewSize();
}

void DetailController::previewCellActionClicked()
{
    if (isHiding_)
        return;
    if (header_->preview().action().type == CellConfig::Action::ActionType::collect) {
        toggleHeaderFontsInQuickCollection();
        return;
    }
    togglePreviewSize();
}

void DetailController::toggleHeaderFontsInQuickCollection()
{
    auto coordinator = coordinator_.lock();
    auto collection = coordinator ? coordinator->quickCollection() : nullptr;
    if (!collection)
        return;
    const auto fonts = headerFonts();
    const bool all = std::all_of(fonts.begin(), fonts.end(),
                                 [&](const ManagedFont& font) { return collection->contains(font); });
    all ? collection->remove(fonts) : collection->add(fonts);
}

void DetailController::previewCellActivationClicked()
{
    if (isHiding_)
        return;
    if (auto coordinator = coordinator_.lock()) {
        const auto fonts = headerFonts();
        const bool anyInactive = std::any_of(fonts.begin(), fonts.end(), [this](const ManagedFont& font) {
            return !container_->isTagged(font, Tag::active()) && !container_->isTagged(font, Tag::tempActive());
        });
        coordinator->toggleActivation(fonts, anyInactive);
    }
}

void DetailController::previewCellActivationShiftClicked()
{
    if (isHiding_)
        return;
    if (auto coordinator = coordinator_.lock())
        coordinator->activate(headerFonts());
}

std::optional<ViewMenuItems> DetailController::viewOptionsMenu() const
{
    return detailViewOptionsItems(Preferences::shared());
}

} // namespace glyphora
