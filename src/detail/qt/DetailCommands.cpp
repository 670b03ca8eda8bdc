#include "detail/qt/DetailCommands.h"

#include "detail/qt/DetailCommandHost.h"

#include "detail/CharExtractor.h"
#include "detail/DetailCoordinator.h"
#include "detail/FontInfoFormatter.h"
#include "detail/qt/CharacterController.h"
#include "detail/qt/DetailHeaderView.h"
#include "detail/qt/DetailPrintCoordinator.h"
#include "detail/qt/DetailTextController.h"
#include "detail/qt/LayoutPrintCoordinator.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/FontMenuView.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/Container.h"
#include "library/FontCollecting.h"
#include "library/Tag.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/DisplayConfig.h"
#include "preview/qt/PreviewCell.h"
#include "sidebar/qt/FontQuickAttach.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/drag/qt/InternalDragSource.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace glyphora {

namespace {

constexpr double detailHighlightDuration = 0.4;

std::vector<std::string> detailFontIDs(const std::vector<ManagedFont>& fonts)
{
    std::vector<std::string> ids;
    ids.reserve(fonts.size());
    for (const ManagedFont& font : fonts)
        ids.push_back(font.id);
    return ids;
}

FontDelegate::Origin detailMenuOrigin(DetailFontOrigin origin, std::optional<std::string> fontID)
{
    using Kind = FontDelegate::Origin::Kind;
    switch (origin) {
    case DetailFontOrigin::single: return {Kind::single, std::move(fontID)};
    case DetailFontOrigin::family: return {Kind::family, std::move(fontID)};
    case DetailFontOrigin::targeted: return {Kind::targeted, std::move(fontID)};
    case DetailFontOrigin::collected: return {Kind::collected, std::move(fontID)};
    }
    return {Kind::single, std::move(fontID)};
}

// The facts rows of a face for the printed page, as its own file gives
// them: a print shows the font, not the library's record of it (no import
// or activation dates). None when its file cannot be read.
std::vector<DetailPrintPage::Row> detailPrintedFacts(const FontItem& item)
{
    std::vector<DetailPrintPage::Row> rows;
    if (!item.hasFont())
        return rows;
    try {
        const auto& descriptor = item.descriptor();
        const FontDataExtractor extractor(std::make_shared<const FontFace>(descriptor.file, descriptor.faceIndex),
                                          item.url());
        for (InformationRow& row : FontInfoFormatter().facts(extractor, nullptr))
            rows.emplace_back(std::move(row.key), std::move(row.value));
    } catch (const std::exception& error) {
        Logger::warning({"Could not read font facts for printing", item.id(), error.what()});
    }
    return rows;
}

std::vector<CharacterGridPrint::Character> detailPrintedCharacters(const std::vector<CharacterItem>& items)
{
    std::vector<CharacterGridPrint::Character> characters;
    characters.reserve(items.size());
    for (const CharacterItem& item : items)
        characters.push_back({static_cast<char32_t>(item.scalar), item.glyph});
    return characters;
}

} // namespace

DetailCommands::DetailCommands(DetailCommandHost& pane) : pane_(pane) {}

DetailCommands::~DetailCommands() = default;

// --- The action router's commands

bool DetailCommands::handlesAction(ViewAction action) const
{
    switch (action) {
    case ViewAction::showDetails:
    case ViewAction::setPreferredDetail:
    case ViewAction::togglePreferTargetFamily:
    case ViewAction::selectAll:
    case ViewAction::deselectAll:
    case ViewAction::quickAttach:
    case ViewAction::pairFonts: return true;
    // The tab's own search field; the toolbar's otherwise.
    case ViewAction::focusSearch: return pane_.shownController() && pane_.shownController()->hasSearchField();
    default: return false;
    }
}

bool DetailCommands::validateAction(ViewAction action) const
{
    auto coordinator = pane_.coordinator();
    switch (action) {
    case ViewAction::selectAll:
    case ViewAction::deselectAll:
        return !pane_.isHiding() && detailClicksCollect(pane_.preferences().integer(Preferences::cellActionPrimary()));
    case ViewAction::quickAttach: return !pane_.isHiding() && coordinator && coordinator->fontDelegate();
    case ViewAction::pairFonts:
        return !pane_.isHiding() && coordinator && coordinator->fontDelegate() && coordinator->fontDelegate()->pairFonts;
    default: return true;
    }
}

void DetailCommands::performAction(ViewAction action, ActionSender& sender)
{
    // The default tab and the target family are preferences: they change
    // even while the pane is leaving.
    if (action == ViewAction::setPreferredDetail) {
        setPreferredDetail(sender);
        return;
    }
    if (action == ViewAction::togglePreferTargetFamily) {
        togglePreferTargetFamily();
        return;
    }
    if (pane_.isHiding())
        return;
    switch (action) {
    case ViewAction::showDetails:
        if (const auto* detail = sender.valueAs<DetailTab>())
            pane_.showTab(*detail);
        break;
    case ViewAction::focusSearch:
        if (DetailContentControlling* tab = pane_.shownController())
            tab->focusSearchField();
        break;
    case ViewAction::selectAll:
    case ViewAction::deselectAll: {
        if (!detailClicksCollect(pane_.preferences().integer(Preferences::cellActionPrimary())))
            break;
        auto coordinator = pane_.coordinator();
        auto collection = coordinator ? coordinator->quickCollection() : nullptr;
        if (!collection)
            break;
        const auto fonts = pane_.headerFonts();
        action == ViewAction::selectAll ? collection->add(fonts) : collection->remove(fonts);
        break;
    }
    // The menu's and the keyboard's Quick Attach are the generic one: it
    // reaches the fonts the pane targets.
    case ViewAction::quickAttach: quickAttach(DetailFontOrigin::targeted); break;
    case ViewAction::pairFonts: pairFonts(sender); break;
    default: break;
    }
}

void DetailCommands::setPreferredDetail(const ActionSender& sender)
{
    // "Last Detail Tab" carries no tab: stored as -1.
    const auto* preferred = sender.valueAs<Detail>();
    pane_.preferences().set(preferred ? detailRawValue(*preferred) : std::int64_t{-1}, Preferences::preferredDetailContentView());
}

void DetailCommands::togglePreferTargetFamily()
{
    pane_.preferences().set(!pane_.preferences().boolValue(Preferences::targetFamilyInDetail()), Preferences::targetFamilyInDetail());
    pane_.refreshHeader();
    pane_.updatePreviewAtOnce();
}

void DetailCommands::pairFonts(const ActionSender& sender)
{
    auto coordinator = pane_.coordinator();
    auto delegate = coordinator ? coordinator->fontDelegate() : nullptr;
    if (!delegate || !delegate->pairFonts)
        return;
    if (const auto* request = sender.valueAs<FontPairingRequest>(); request && !request->fontIDs.empty()) {
        delegate->pairFonts(FontPairTarget{request->fontIDs, request->fontIDs.front()});
        return;
    }
    // The viewed font's family, led by the viewed font.
    const auto fonts = familyFonts();
    if (fonts.empty())
        return;
    const FontPairTarget target{detailFontIDs(fonts), pane_.fontItem().id()};
    // On the Text tab a new pairing window starts from the tab's layout.
    if (auto* text = dynamic_cast<DetailTextController*>(pane_.shownController());
        text && pane_.currentDetail() == DetailTab::text && text->model() && delegate->pairCandidates) {
        delegate->pairCandidates(text->model(), target);
        return;
    }
    delegate->pairFonts(target);
}

// --- Font sets

std::vector<ManagedFont> DetailCommands::familyFonts() const
{
    if (!pane_.family())
        return {};
    const auto stored = pane_.family()->managedFonts();
    return {stored.begin(), stored.end()};
}

bool DetailCommands::isCollected() const
{
    return pane_.family() && pane_.mainContainerIndex() < pane_.family()->count() &&
           hasSome(pane_.family()->tagMatch(pane_.mainContainerIndex(), Tag::quickCollection()));
}

DetailFontSets DetailCommands::fontSets() const
{
    DetailFontSets sets;
    sets.header = pane_.headerFonts();
    sets.family = familyFonts();
    const auto* familyTab = dynamic_cast<const DetailFamilyControlling*>(pane_.shownController());
    sets.targeted = familyTab ? familyTab->selectedFonts() : std::vector<ManagedFont>{};
    if (sets.targeted.empty())
        sets.targeted = sets.header;
    if (familyTab && pane_.family()) {
        for (const ManagedFont& font : sets.family)
            if (pane_.family()->isTagged(font, Tag::quickCollection()))
                sets.collected.push_back(font);
    } else if (isCollected()) {
        sets.collected = sets.header;
    }
    return sets;
}

// --- Quick Attach

void DetailCommands::setHeaderHighlight(CellConfig::Highlight highlight, bool animated)
{
    pane_.header().preview().setHighlight(highlight,
                                    animated ? ReducedMotion::shared().duration(detailHighlightDuration) : 0);
}

void DetailCommands::quickAttach(DetailFontOrigin origin)
{
    if (pane_.isHiding())
        return;
    auto coordinator = pane_.coordinator();
    auto delegate = coordinator ? coordinator->fontDelegate() : nullptr;
    if (!delegate)
        return;
    // With nothing collected the popover opens all the same, for no fonts.
    const DetailQuickAttachTarget target = detailQuickAttachTarget(fontSets(), origin);
    const bool showsViewed = std::any_of(target.fonts.begin(), target.fonts.end(),
                                         [this](const ManagedFont& font) { return font.id == pane_.fontItem().id(); });
    if (showsViewed)
        setHeaderHighlight(CellConfig::Highlight::regular, true);
    if (target.marksFamilyTab)
        if (auto* familyTab = dynamic_cast<DetailFamilyControlling*>(pane_.shownController()))
            familyTab->highlight(CellConfig::Highlight::regular, target.fonts);

    popover_ = glyphora::quickAttach(delegate, target.fonts, detailMenuOrigin(origin, pane_.fontItem().id()));
    QPointer<QWidget> self(pane_.view());
    const bool marks = target.marksFamilyTab;
    popover_->completionHandlers.push_back([this, self, showsViewed, marks](const TagSet& changes) {
        if (!self)
            return;
        const auto highlight = detailHighlightAfterAttach(!changes.empty());
        if (showsViewed)
            setHeaderHighlight(highlight, true);
        if (marks)
            if (auto* familyTab = dynamic_cast<DetailFamilyControlling*>(pane_.shownController()))
                familyTab->highlight(highlight, {});
    });
    PreviewCell& cell = pane_.header().preview();
    const QRect below(cell.mapTo(pane_.view(), QPoint(0, 0)),
                      QSize(cell.width(), static_cast<int>(cell.height() * 3 * 0.25 + 10)));
    popover_->show(below, *pane_.view(), PopoverEdge::bottom);
}

// --- Printing

std::shared_ptr<PrintCoordinator> DetailCommands::printCoordinator()
{
    const std::string title =
        pane_.fontItem().cached().localizedDisplayName.value_or(pane_.fontItem().cached().displayName);
    // The Text tab prints its layout as it shows it.
    if (pane_.currentDetail() == Detail::text) {
        const auto* text = dynamic_cast<DetailTextController*>(pane_.madeTab(Detail::text));
        if (text && text->model())
            return std::make_shared<LayoutPrintCoordinator>(*text->model(), pane_.view()->screen(),
                                                            LayoutPrintCoordinator::Job{title, title, 20});
    }
    std::vector<CharacterGridPrint::Character> characters;
    const auto* tab = dynamic_cast<CharacterController*>(pane_.madeTab(Detail::characters));
    if (tab && tab->model()) {
        characters = detailPrintedCharacters(tab->model()->characters());
    } else if (pane_.fontItem().hasFont()) {
        try {
            const auto& descriptor = pane_.fontItem().descriptor();
            characters = detailPrintedCharacters(
                CharExtractor(std::make_shared<const FontFace>(descriptor.file, descriptor.faceIndex)).characters());
        } catch (const std::exception& error) {
            Logger::warning({"Could not read characters for printing", pane_.fontItem().id(), error.what()});
        }
    }
    return std::make_shared<DetailPrintCoordinator>(pane_.displayConfig(), pane_.fontItem(), std::move(characters),
                                                    detailPrintedFacts);
}

// --- The header's gestures

QPoint DetailCommands::headerPointerPosition() const
{
    const PreviewCell& cell = pane_.header().preview();
    const QPoint cursor = QCursor::pos();
    return cell.rect().contains(cell.mapFromGlobal(cursor)) ? cursor : cell.mapToGlobal(cell.rect().center());
}

QMenu* DetailCommands::shownMenu() const { return shownMenu_; }

void DetailCommands::popUp(QMenu* menu, QPoint globalPos)
{
    if (!menu)
        return;
    shownMenu_ = menu;
    menu->popup(globalPos);
}

void DetailCommands::previewCellRightClicked()
{
    if (pane_.isHiding())
        return;
    showHeaderContextMenu(headerPointerPosition());
}

std::function<void(const MenuEntry&)> DetailCommands::menuResponder(DetailFontOrigin origin)
{
    // The rows the font delegate leaves to the view that shows the fonts.
    return [this, self = QPointer<QWidget>(pane_.view()), origin](const MenuEntry& entry) {
        if (!self)
            return;
        if (entry.action == FontCommand::quickAttach || entry.action == FontCommand::quickAttachGeneric) {
            quickAttach(origin);
        } else if (entry.action == FontCommand::showFontDetails) {
            showFontDetails(std::get_if<FontDetailTarget>(&entry.payload));
        } else {
            Logger::info({"No responder for", entry.action});
        }
    };
}

void DetailCommands::showFontDetails(const FontDetailTarget* target)
{
    if (pane_.isHiding())
        return;
    if (!target) {
        Logger::error({"Could not extract id for showing font details"});
        return;
    }
    const std::shared_ptr<Container>& family = pane_.family();
    const auto index = family ? family->index(target->fontID) : std::nullopt;
    if (!index) {
        Logger::error({"Could not find detail font id", target->fontID});
        return;
    }
    const auto item = family->item(*index);
    if (!item) {
        Logger::warning({"Could not get detail font", *index});
        return;
    }
    // The row names the tab that shows what it is about (the notes, the
    // family's faces, an axis, a feature); a row that names none keeps the tab.
    auto coordinator = pane_.coordinator();
    if (coordinator && coordinator->controller())
        coordinator->controller()->setFontItem(*item, detailTabNamed(target->tab));
}

void DetailCommands::showHeaderContextMenu(QPoint globalPos)
{
    auto coordinator = pane_.coordinator();
    auto delegate = coordinator ? coordinator->fontDelegate() : nullptr;
    const auto fonts = pane_.headerFonts();
    if (pane_.isHiding() || !delegate || fonts.empty())
        return;
    QPointer<QWidget> self(pane_.view());
    QMenu* menu = makeFontMenu(delegate->menus().menu(fonts, detailMenuOrigin(DetailFontOrigin::single, pane_.fontItem().id())),
                               delegate, menuResponder(DetailFontOrigin::single), pane_.view());
    if (!menu)
        return;
    // The header stays marked while its menu is open.
    setHeaderHighlight(CellConfig::Highlight::regular, false);
    QObject::connect(menu, &QMenu::aboutToHide, pane_.view(), [this, self] {
        if (self)
            setHeaderHighlight(CellConfig::Highlight::none, true);
    });
    popUp(menu, globalPos);
}

void DetailCommands::showFamilyMenu(QWidget& below)
{
    auto coordinator = pane_.coordinator();
    auto delegate = coordinator ? coordinator->fontDelegate() : nullptr;
    const auto fonts = familyFonts();
    if (!delegate || fonts.empty())
        return;
    popUp(makeFontMenu(delegate->menus().menu(fonts, detailMenuOrigin(DetailFontOrigin::family, std::nullopt)), delegate,
                       menuResponder(DetailFontOrigin::family), pane_.view()),
          below.mapToGlobal(QPoint(0, below.height())));
}

bool DetailCommands::previewCellLongPressed(bool onAction, bool onActivation)
{
    auto coordinator = pane_.coordinator();
    auto delegate = coordinator ? coordinator->fontDelegate() : nullptr;
    if (pane_.isHiding() || !delegate)
        return false;
    const std::int64_t primary = pane_.preferences().integer(Preferences::cellActionPrimary());
    // The header's action button collects only where clicks collect.
    const DetailPressMenu kind = detailPressMenu(onActivation, onAction, detailClicksCollect(primary), primary,
                                                 isCollected());
    const auto fonts = pane_.headerFonts();
    MenuEntries entries;
    switch (kind) {
    case DetailPressMenu::none: return false;
    case DetailPressMenu::activation: entries = delegate->menus().activationMenu(fonts, true); break;
    case DetailPressMenu::collection:
        entries = delegate->menus().collectionMenu(fonts, detailMenuOrigin(DetailFontOrigin::collected, pane_.fontItem().id()), true,
                                           false);
        break;
    }
    popUp(makeFontMenu(entries, delegate, menuResponder(DetailFontOrigin::collected), pane_.view()), headerPointerPosition());
    return true;
}

void DetailCommands::previewCellDragStarted()
{
    if (pane_.isHiding() || !pane_.headerDragSource())
        return;
    const auto fonts = pane_.headerFonts();
    if (fonts.empty())
        return;
    FontItemDescriptor descriptor;
    descriptor.fontIDs = detailFontIDs(fonts);
    descriptor.primaryID = pane_.fontItem().id();
    const std::string title = pane_.header().preview().shownTitle().value_or(pane_.title());
    descriptor.allTitle = title;
    descriptor.primaryTitle = title;
    if (fonts.size() > 1)
        descriptor.allBadge = std::to_string(fonts.size());
    setHeaderHighlight(CellConfig::Highlight::regular, true);
    QPointer<QWidget> self(pane_.view());
    const Qt::DropAction result =
        pane_.headerDragSource()->drag({descriptor}, pane_.header().preview().grab(), Qt::CopyAction | Qt::MoveAction);
    if (!self)
        return;
    const DetailDragOutcome outcome = result == Qt::CopyAction   ? DetailDragOutcome::copied
                                      : result == Qt::MoveAction ? DetailDragOutcome::moved
                                                                 : DetailDragOutcome::other;
    setHeaderHighlight(detailHighlightAfterDrag(outcome), true);
}

} // namespace glyphora
