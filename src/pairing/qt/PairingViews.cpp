#include "pairing/qt/PairingViews.h"

#include "ui/qt/QtConversions.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "fileops/qt/FontMenuView.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "pairing/PairingRules.h"
#include "ui/ReducedMotion.h"
#include "ui/qt/Alerter.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/FontItemMimeData.h"
#include "ui/qt/UiText.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QApplication>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

// Animates one of the cell's qreal properties from its value to the target,
// deleting the animation when it stops.
QPropertyAnimation* animateProperty(QObject* target, const char* property, qreal from, qreal to, double seconds,
                                    QEasingCurve::Type curve)
{
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(curve);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace

PairingModelSignals::PairingModelSignals(PairingModel& model, QObject* parent) : QObject(parent)
{
    subscription_ = model.notifier().subscribe([this](const PairingModel::Change& change) { emit changed(change); });
}

QMenu* makeDropDownMenu(DropDownMenuProviding& provider, QWidget* parent, bool* chosen)
{
    auto* menu = new QMenu(parent);
    const auto items = provider.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu->addAction(toMenuText(items[i].title));
        action->setCheckable(items[i].checked);
        action->setChecked(items[i].checked);
        action->setEnabled(items[i].enabled);
        action->setToolTip(QString::fromStdString(items[i].toolTip));
        action->setData(qulonglong(i));
        QObject::connect(action, &QAction::hovered, menu, [&provider, i] { provider.highlight(i); });
        QObject::connect(action, &QAction::triggered, menu, [&provider, i, chosen] {
            if (chosen)
                *chosen = true;
            provider.choose(i);
        });
    }
    menu->setToolTipsVisible(true);
    return menu;
}

bool popUpDropDown(DropDownMenuProviding& provider, QWidget* parent, const QPoint& globalPos)
{
    bool chosen = false;
    QMenu* menu = makeDropDownMenu(provider, parent, &chosen);
    QAction* initial = nullptr;
    if (const auto index = provider.initialItem(); index && int(*index) < menu->actions().size())
        initial = menu->actions().at(int(*index));
    menu->exec(globalPos, initial);
    delete menu;
    if (!chosen)
        provider.dismiss();
    return chosen;
}

std::optional<PairingDrop> readPairingDrop(const QMimeData* data)
{
    // Only our own font items: their reader bounds the ids and ignores a bad payload.
    const auto items = readFontItems(data);
    if (items.empty())
        return std::nullopt;
    PairingDrop drop{FontItemDescriptor::allFontIDs(items), std::nullopt};
    if (!items.front().primaryID.empty())
        drop.primaryID = items.front().primaryID;
    if (drop.fontIDs.empty())
        return std::nullopt;
    return drop;
}

// --- The cell of one block.

namespace {

constexpr int kCellInset = 6;    // the box stands this far in from the sidebar's edges
constexpr int kCellPadding = 8;  // around the two lines inside the box
constexpr int kRevealDelayMs = 300;

// An up arrow over a down arrow, `side` points high, centred on `centre`.
void drawUpDownArrow(QPainter& painter, QPointF centre, qreal side)
{
    const qreal half = side / 2;
    const qreal wing = side * 0.3;
    painter.drawPolyline(QPolygonF({centre + QPointF(-wing, -half * 0.25), centre + QPointF(0, -half),
                                    centre + QPointF(wing, -half * 0.25)}));
    painter.drawPolyline(QPolygonF({centre + QPointF(-wing, half * 0.25), centre + QPointF(0, half),
                                    centre + QPointF(wing, half * 0.25)}));
}

QFont cellFont(const QFont& base, bool struck)
{
    QFont font = base;
    font.setPointSizeF(11);
    font.setWeight(QFont::Medium);
    font.setStrikeOut(struck);
    return font;
}

} // namespace

PairingCandidateCell::PairingCandidateCell(PairingModel& model, ThemeWrapper& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme)
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setFont(cellFont(font(), false));
    connect(&theme_, &ThemeWrapper::changed, this, qOverload<>(&QWidget::update));
    revealTimer_ = new QTimer(this);
    revealTimer_->setSingleShot(true);
    revealTimer_->setInterval(kRevealDelayMs);
    connect(revealTimer_, &QTimer::timeout, this, [this] { showInfo(pendingInfo_); });
}

void PairingCandidateCell::setRow(const PairingModel::Candidate& row)
{
    if (hasRow_ && row == row_)
        return;
    const bool first = !hasRow_;
    const std::optional<std::string> oldInfo = row_.info;
    const bool wasSelected = row_.isSelected;
    row_ = row;
    hasRow_ = true;
    setToolTip(row.font ? QString::fromStdString(row.font->name + " " + row.font->style) : QString());
    // Information already there when the cell first shows is not revealed.
    if (!first && oldInfo != row.info)
        revealInfo(row.info);
    if (wasSelected && !row.isSelected && droppingSelected_)
        droppingSelected_ = false;
    const qreal target = row.isSelected ? 1 : 0;
    if (selecting_)
        selecting_->stop();
    const double seconds = first ? 0 : ReducedMotion::shared().duration(0.1);
    if (seconds <= 0) {
        setSelection(target);
    } else if (selection_ != target) {
        selecting_ = animateProperty(this, "selection", selection_, target, seconds, QEasingCurve::OutCubic);
    }
    update();
}

void PairingCandidateCell::setSelection(qreal value)
{
    selection_ = value;
    update();
}

void PairingCandidateCell::revealInfo(const std::optional<std::string>& info)
{
    revealTimer_->stop();
    if (!info) {
        showInfo(std::nullopt);
    } else if (!displayedInfo_) {
        // The information comes only once it has stayed a moment.
        pendingInfo_ = info;
        revealTimer_->start();
    } else {
        showInfo(info);
    }
}

void PairingCandidateCell::showInfo(const std::optional<std::string>& info)
{
    if (info == displayedInfo_)
        return;
    const bool swaps = info.has_value() != displayedInfo_.has_value();
    const QString before = nameLine(displayedInfo_);
    displayedInfo_ = info;
    if (!swaps) {
        update();
        return;
    }
    // The family name and the information cross-fade.
    fadingLine_ = before;
    const double seconds = ReducedMotion::shared().duration(0.2);
    if (seconds <= 0) {
        setRevealed(1);
        return;
    }
    animateProperty(this, "revealed", 0.0, 1.0, seconds, QEasingCurve::InOutQuad);
}

void PairingCandidateCell::setRevealed(qreal value)
{
    revealed_ = value;
    update();
}

QString PairingCandidateCell::nameLine(const std::optional<std::string>& info) const
{
    if (info)
        return QString::fromStdString(*info);
    // Family names come from font files: drawn as plain text.
    return row_.font ? QString::fromStdString(row_.font->name) : QStringLiteral("?");
}

int PairingCandidateCell::lineHeight() const { return QFontMetrics(font()).height(); }

QRect PairingCandidateCell::contentRect() const
{
    return QRect(0, 0, width(), kCellPadding * 2 + 2 * lineHeight());
}

QRect PairingCandidateCell::styleRect() const
{
    const int line = lineHeight();
    return QRect(kCellInset + kCellPadding, kCellPadding + line, width() - 2 * (kCellInset + kCellPadding), line);
}

void PairingCandidateCell::place(int y, int width, int blockHeight, bool isLast)
{
    blockHeight_ = std::max(0, blockHeight);
    isLast_ = isLast;
    setGeometry(0, y, width, height());
    applyHeight();
}

void PairingCandidateCell::applyHeight()
{
    // As high as the block; the last cell shows both lines, and a hovered
    // one grows to them as its hover comes in.
    const int full = std::max(blockHeight_, contentRect().height());
    const int height = isLast_ ? full : blockHeight_ + int(std::lround((full - blockHeight_) * hover_));
    resize(width(), height);
    if (hovering_)
        raise();
}

void PairingCandidateCell::setHovering(bool hovering)
{
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    if (hoverFade_)
        hoverFade_->stop();
    const qreal target = hovering ? 1 : 0;
    const double seconds = ReducedMotion::shared().duration(0.2);
    if (seconds <= 0 || hover_ == target) {
        setHover(target);
        return;
    }
    hoverFade_ = animateProperty(this, "hover", hover_, target, seconds, QEasingCurve::OutCubic);
}

void PairingCandidateCell::setHover(qreal value)
{
    hover_ = value;
    applyHeight();
    update();
}

void PairingCandidateCell::setDropping(bool dropping)
{
    if (dropping == dropping_)
        return;
    dropping_ = dropping;
    if (row_.isSelected && onDroppingSelected)
        onDroppingSelected(dropping);
    update();
}

void PairingCandidateCell::setDroppingSelected(bool dropping)
{
    droppingSelected_ = dropping;
    update();
}

void PairingCandidateCell::paintEvent(QPaintEvent*)
{
    if (row_.isHidden || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = theme_.theme();
    const QRectF box = QRectF(contentRect()).adjusted(kCellInset, 0, -kCellInset, 0);
    // A selected cell, and one that fonts are dragged over, sit on a rounded
    // plate; the others are parted by a hairline.
    const qreal plate = dropping_ ? 1 : selection_;
    if (plate < 1) {
        painter.setOpacity(1 - plate);
        painter.fillRect(QRectF(box.left() + 4, 0, box.width() - 8, 1), toQColor(theme.Interface));
    }
    if (plate > 0) {
        painter.setOpacity(plate);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(theme.Interface));
        painter.drawRoundedRect(box, 6, 6);
        if (dropping_ || (row_.isSelected && droppingSelected_)) {
            painter.setPen(QPen(toQColor(theme.Title), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
        }
    }
    painter.setOpacity(1);
    // Selected, hovered or under a drag the lines take the active colours,
    // blended in as the selection and the hover come.
    const qreal active = dropping_ ? 1 : std::max(selection_, hover_);
    const QColor nameColor = toQColor(theme.Label.linearBlend(theme.Title, active));
    const QColor styleColor = toQColor(theme.LabelAction.linearBlend(theme.Action, active));
    const bool struck = row_.font && !row_.font->isCandidate;
    const int line = lineHeight();
    const Qt::Alignment align = layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft | Qt::AlignTop
                                                                     : Qt::AlignRight | Qt::AlignTop;
    const QRect nameRect(styleRect().left(), kCellPadding, styleRect().width(), line);

    // The name line, or the information in its place; the one before fades out.
    const auto drawName = [&](const QString& text, bool information, qreal opacity) {
        QFont lineFont = cellFont(font(), struck && !information);
        // A name a little too long tightens its letters before it is cut.
        if (QFontMetrics(lineFont).horizontalAdvance(text) > nameRect.width())
            lineFont.setLetterSpacing(QFont::PercentageSpacing, 94);
        painter.setOpacity(opacity);
        painter.setFont(lineFont);
        painter.setPen(nameColor);
        painter.drawText(nameRect, align, QFontMetrics(lineFont).elidedText(text, Qt::ElideMiddle, nameRect.width()));
    };
    if (revealed_ < 1)
        drawName(fadingLine_, false, 1 - revealed_);
    drawName(nameLine(displayedInfo_), displayedInfo_.has_value(), revealed_);
    painter.setOpacity(1);

    // The style line, with the styles drop-down of a selected candidate.
    const QFont styleFont = cellFont(font(), struck);
    const QString style = row_.font && !row_.font->style.empty() ? QString::fromStdString(row_.font->style)
                                                                 : QStringLiteral("?");
    const bool dropdown = row_.isSelected && row_.font && row_.font->isCandidate && !row_.font->style.empty();
    QRect textRect = styleRect();
    const int arrow = dropdown ? 12 : 0;
    if (layoutDirection() == Qt::RightToLeft)
        textRect.setLeft(textRect.left() + arrow);
    else
        textRect.setRight(textRect.right() - arrow);
    const QFontMetrics styleMetrics(styleFont);
    painter.setFont(styleFont);
    painter.setPen(styleColor);
    painter.drawText(textRect, align, styleMetrics.elidedText(style, Qt::ElideMiddle, textRect.width()));
    if (dropdown) {
        const qreal x = layoutDirection() == Qt::RightToLeft ? textRect.left() - 7 : textRect.right() + 7;
        painter.setPen(QPen(styleColor, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawUpDownArrow(painter, QPointF(x, textRect.top() + line / 2.0 + 1), 8);
    }
}

void PairingCandidateCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool wasSelected = row_.isSelected;
    model_.select(row_, event->modifiers().testFlag(Qt::ShiftModifier),
                  event->modifiers().testFlag(Qt::ControlModifier));
    if (wasSelected && styleRect().contains(event->position().toPoint())) {
        if (auto menu = model_.stylesMenu(row_)) {
            popUpDropDown(*menu, this, mapToGlobal(styleRect().topLeft()));
            return;
        }
    }
    // Drags start from the lines only.
    if (contentRect().contains(event->position().toPoint()))
        pressedAt_ = event->position();
    dragging_ = false;
    event->accept();
}

void PairingCandidateCell::mouseMoveEvent(QMouseEvent* event)
{
    setHovering(contentRect().contains(event->position().toPoint()));
    if (!pressedAt_ || dragging_)
        return;
    const QPointF moved = event->position() - *pressedAt_;
    if (PairingRules::startsDrag(moved.x(), moved.y())) {
        dragging_ = true;
        startDrag();
    }
}

void PairingCandidateCell::mouseReleaseEvent(QMouseEvent*)
{
    pressedAt_.reset();
    dragging_ = false;
}

void PairingCandidateCell::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

bool PairingCandidateCell::startDrag()
{
    const auto drag = model_.dragFonts(row_);
    if (!drag || !dragSource)
        return false;
    FontItemDescriptor descriptor;
    for (const auto& font : drag->fonts)
        descriptor.fontIDs.push_back(font.id);
    descriptor.primaryID = drag->dragged.id;
    descriptor.allTitle = row_.font ? row_.font->name : std::string();
    descriptor.allBadge = std::to_string(descriptor.fontIDs.size());
    descriptor.primaryTitle = drag->dragged.displayName;
    dragSource->drag({descriptor}, grab(), Qt::CopyAction);
    return true;
}

QMenu* PairingCandidateCell::makeContextMenu()
{
    const auto fonts = model_.contextMenuFonts(row_);
    if (fonts.fonts.empty() || !fontDelegate) {
        auto* menu = new QMenu(this);
        menu->addAction(uiText("pairing.menu.unavailable", "Unavailable", "Context menu of a font not in the library"))
            ->setEnabled(false);
        return menu;
    }
    FontDelegate::Origin origin;
    origin.kind = fonts.oneFamily ? FontDelegate::Origin::Kind::family : FontDelegate::Origin::Kind::targeted;
    if (row_.font)
        origin.name = row_.font->id;
    QPointer<PairingCandidateCell> self(this);
    std::weak_ptr<FontDelegate> weakDelegate = fontDelegate;
    // The rows that belong to this window answer here, before the font
    // delegate, whose own answers (pairing into the front window, the
    // main window's preview options) would act elsewhere.
    auto respond = [self, weakDelegate, rowFonts = fonts.fonts, origin,
                    blockID = row_.blockID](const MenuEntry& entry) {
        if (!self)
            return;
        const PairingRowResponders& responders = self->responders;
        if (entry.action == FontCommand::showFontDetails) {
            if (const auto* target = std::get_if<FontDetailTarget>(&entry.payload); target && responders.showFontDetails)
                responders.showFontDetails(*target);
            return;
        }
        if (entry.action == FontCommand::quickAttach || entry.action == FontCommand::quickAttachGeneric) {
            if (responders.quickAttach)
                responders.quickAttach(rowFonts, origin);
            return;
        }
        if (entry.action == FontCommand::pairFonts) {
            if (responders.duplicateStudio)
                responders.duplicateStudio();
            return;
        }
        if (entry.action == FontCommand::showPreviewOptions) {
            if (responders.showBlockOptions)
                responders.showBlockOptions(blockID);
            return;
        }
        if (auto delegate = weakDelegate.lock(); delegate && delegate->perform(entry.action, entry.payload))
            return;
        Support::logger().info({"No responder for", entry.action});
    };
    // The delegate offers these rows only where it can answer them itself;
    // here the window answers them.
    MenuEntries entries = fontDelegate->menu(fonts.fonts, origin, true);
    std::function<void(MenuEntries&)> enableOwn = [&](MenuEntries& rows) {
        for (MenuEntry& entry : rows) {
            if ((entry.action == FontCommand::pairFonts && responders.duplicateStudio) ||
                (entry.action == FontCommand::showPreviewOptions && responders.showBlockOptions))
                entry.enabled = true;
            enableOwn(entry.submenu);
        }
    };
    enableOwn(entries);
    return makeFontMenu(entries, nullptr, std::move(respond), this);
}

void PairingCandidateCell::contextMenuEvent(QContextMenuEvent* event)
{
    if (!contentRect().contains(event->pos())) {
        event->ignore();
        return;
    }
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PairingCandidateCell::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(fontItemMimeType())) {
        event->acceptProposedAction();
        setDropping(contentRect().contains(event->position().toPoint()));
    }
}

void PairingCandidateCell::dragMoveEvent(QDragMoveEvent* event)
{
    // Fonts land on the lines, not on the empty part below them.
    const bool over = contentRect().contains(event->position().toPoint());
    setDropping(over);
    if (over)
        event->acceptProposedAction();
    else
        event->ignore(contentRect().isEmpty() ? rect() : QRect());
}

void PairingCandidateCell::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropping(false);
    QWidget::dragLeaveEvent(event);
}

void PairingCandidateCell::dropEvent(QDropEvent* event)
{
    setDropping(false);
    const auto drop = readPairingDrop(event->mimeData());
    if (!drop)
        return;
    model_.dropFonts(drop->fontIDs, drop->primaryID, row_);
    event->acceptProposedAction();
}

// --- The sidebar.

PairingSidebar::PairingSidebar(PairingModel& model, ThemeWrapper& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme)
{
    setObjectName("PairingSidebar");
    // The rows' fonts leave as the lists' do: receivers outside the program
    // get exported copies, never the library's files.
    dragSource_ = std::make_unique<FontDragSource>();
    QPointer<QWidget> view = this;
    dragger_ = FontDragger::make(
        [view] {
            QWidget* window = view ? view->window() : nullptr;
            auto alerter = std::make_shared<Alerter>([view]() -> QWidget* { return view ? view->window() : nullptr; });
            return std::make_shared<ExportAction>(std::move(alerter), exportDesktop(window));
        },
        Preferences::shared());
    dragger_->setFontDelegate([this] { return fontDelegate_; });
    dragger_->attach(*dragSource_);
    auto* signals_ = new PairingModelSignals(model_, this);
    connect(signals_, &PairingModelSignals::changed, this, [this](PairingModel::Change change) {
        if (change == PairingModel::Change::assignments || change == PairingModel::Change::topOffset)
            sync();
    });
    connect(&theme_, &ThemeWrapper::changed, this, qOverload<>(&QWidget::update));
    sync();
}

PairingSidebar::~PairingSidebar() = default;

PairingCandidateCell* PairingSidebar::cell(std::size_t blockID) const
{
    const auto found = cells_.find(blockID);
    return found == cells_.end() ? nullptr : found->second;
}

void PairingSidebar::setFontDelegate(std::shared_ptr<FontDelegate> delegate)
{
    fontDelegate_ = std::move(delegate);
    for (auto& [id, cell] : cells_)
        cell->fontDelegate = fontDelegate_;
}

void PairingSidebar::setMenuResponders(PairingRowResponders responders)
{
    responders_ = std::move(responders);
    for (auto& [id, cell] : cells_)
        cell->responders = responders_;
}

void PairingSidebar::sync()
{
    // One cell per block id: cells of blocks that went away are dropped,
    // the others keep their identity and move.
    const auto places = PairingRules::rowPlaces(model_.assignments(), model_.topOffset());
    std::map<std::size_t, PairingCandidateCell*> kept;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& place = places[i];
        PairingCandidateCell* cell = this->cell(place.blockID);
        if (!cell) {
            cell = new PairingCandidateCell(model_, theme_, this);
            cell->fontDelegate = fontDelegate_;
            cell->responders = responders_;
            cell->dragSource = dragSource_.get();
            cell->onDroppingSelected = [this](bool dropping) {
                for (auto& [id, each] : cells_)
                    each->setDroppingSelected(dropping);
            };
        }
        kept[place.blockID] = cell;
        cell->setRow(model_.assignments()[i]);
        cell->place(int(place.y), width(), int(place.height), i + 1 == places.size());
        cell->setVisible(!place.hidden && (place.height > 0 || i + 1 == places.size()));
    }
    for (auto& [id, cell] : cells_)
        if (!kept.contains(id))
            delete cell;
    cells_ = std::move(kept);
    update();
}

void PairingSidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sync();
}

void PairingSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(theme_.theme().Base));
    // The divider between the sidebar and the text, on the trailing edge.
    const int edge = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
    painter.fillRect(QRect(edge, 0, 1, height()), toQColor(theme_.theme().Interface));
}

// --- The bottom bar.

namespace {

// The rounded plate around the bar's family controls.
class PairingCapsule final : public QWidget {
public:
    PairingCapsule(ThemeWrapper& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(theme_.theme().Interface));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    ThemeWrapper& theme_;
};

QFont pairingLabelFont(const QFont& base, qreal points)
{
    QFont font = base;
    font.setPointSizeF(points);
    font.setWeight(QFont::Medium);
    return font;
}

// The layout drop-down: the layout's name and an up-and-down arrow.
class PairingLayoutButton final : public QAbstractButton {
public:
    PairingLayoutButton(ThemeWrapper& theme, std::function<bool()> showingMenu, QWidget* parent)
        : QAbstractButton(parent), theme_(theme), showingMenu_(std::move(showingMenu))
    {
        setFont(pairingLabelFont(font(), 12));
        setCursor(Qt::ArrowCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {6 + metrics.horizontalAdvance(text()) + 6 + 8 + 6, metrics.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme& theme = theme_.theme();
        const QFontMetrics metrics(font());
        const int arrowSpace = 6 + 8;
        const int textWidth = std::max(0, width() - 12 - arrowSpace);
        const QString name = metrics.elidedText(text(), Qt::ElideRight, textWidth);
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        const QRect textRect(mirrored ? 6 + arrowSpace : 6, 0, textWidth, height());
        painter.setPen(toQColor(showingMenu_() || isDown() ? theme.ActionPressed : theme.Action));
        painter.drawText(textRect, Qt::AlignVCenter | (mirrored ? Qt::AlignRight : Qt::AlignLeft), name);
        const int nameWidth = metrics.horizontalAdvance(name);
        const qreal arrowX = mirrored ? textRect.right() - nameWidth - 6 - 4 : textRect.left() + nameWidth + 6 + 4;
        painter.setPen(QPen(toQColor(theme.Label), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawUpDownArrow(painter, QPointF(arrowX, height() / 2.0), 10);
    }

private:
    ThemeWrapper& theme_;
    std::function<bool()> showingMenu_;
};

} // namespace

PairingIconButton::PairingIconButton(Glyph glyph, ThemeWrapper& theme, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), theme_(theme)
{
    connect(&theme_, &ThemeWrapper::changed, this, qOverload<>(&QWidget::update));
}

void PairingIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = theme_.theme();
    const QColor colour = toQColor(!isEnabled() ? theme.ActionDisabled : isDown() ? theme.ActionPressed : theme.Action);
    painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A 12-point glyph in the middle of the button's padding.
    const QPointF c = QRectF(rect()).center();
    switch (glyph_) {
    case Glyph::remove:
        painter.drawEllipse(c, 5.5, 5.5);
        painter.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
        break;
    case Glyph::back:
        painter.drawPolyline(QPolygonF({c + QPointF(2, -5), c + QPointF(-3, 0), c + QPointF(2, 5)}));
        break;
    case Glyph::forward:
        painter.drawPolyline(QPolygonF({c + QPointF(-2, -5), c + QPointF(3, 0), c + QPointF(-2, 5)}));
        break;
    case Glyph::newWindow:
        // A window with an arrow leaving it at the top corner.
        painter.drawPolyline(QPolygonF({c + QPointF(-1, -5.5), c + QPointF(-5.5, -5.5), c + QPointF(-5.5, 5.5),
                                        c + QPointF(5.5, 5.5), c + QPointF(5.5, 1)}));
        painter.drawLine(c + QPointF(-1, 1), c + QPointF(5.5, -5.5));
        painter.drawPolyline(QPolygonF({c + QPointF(1, -5.5), c + QPointF(5.5, -5.5), c + QPointF(5.5, -1)}));
        break;
    }
}

PairingToolbar::PairingToolbar(PairingModel& model, ThemeWrapper& theme, ThemeWrapper& contentTheme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme), contentTheme_(contentTheme)
{
    setObjectName("PairingToolbar");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The family half: a capsule of at most 200 points, 8 points in from its edges.
    candidates_ = new QWidget(this);
    auto* around = new QHBoxLayout(candidates_);
    around->setContentsMargins(8, 8, 8, 8);
    capsule_ = new PairingCapsule(theme_, candidates_);
    capsule_->setMaximumWidth(200);
    capsule_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    around->addWidget(capsule_);
    auto* controls = new QHBoxLayout(capsule_);
    controls->setContentsMargins(2, 1, 2, 1);
    controls->setSpacing(0);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    remove_ = new PairingIconButton(PairingIconButton::Glyph::remove, theme_, capsule_);
    remove_->setToolTip(
        uiText("pairing.remove", "Remove Font Candidate", "Tooltip for button to remove candidate font from pairing list"));
    previous_ = new PairingIconButton(mirrored ? PairingIconButton::Glyph::forward : PairingIconButton::Glyph::back,
                                      theme_, capsule_);
    previous_->setToolTip(uiText("pairing.previous", "Previous Font",
                                 "Help text for button to navigate to previous pairing candidate font"));
    next_ = new PairingIconButton(mirrored ? PairingIconButton::Glyph::back : PairingIconButton::Glyph::forward,
                                  theme_, capsule_);
    next_->setToolTip(
        uiText("pairing.next", "Next Font", "Tooltip for button to navigate to next pairing candidate font"));
    position_ = new QLabel(capsule_);
    position_->setTextFormat(Qt::PlainText);
    position_->setAlignment(Qt::AlignCenter);
    position_->setFont(pairingLabelFont(font(), 11));
    position_->setMinimumWidth(0);
    position_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    position_->installEventFilter(this);
    controls->addWidget(remove_);
    controls->addWidget(position_, 1);
    controls->addWidget(previous_);
    controls->addWidget(next_);
    capsule_->installEventFilter(this);
    row->addWidget(candidates_);

    // The layout half, in the text's colours.
    auto* layoutHalf = new QWidget(this);
    auto* tools = new QHBoxLayout(layoutHalf);
    tools->setContentsMargins(8, 4, 8, 4);
    layout_ = new PairingLayoutButton(contentTheme_, [this] { return showingLayoutMenu_; }, layoutHalf);
    duplicate_ = new PairingIconButton(PairingIconButton::Glyph::newWindow, contentTheme_, layoutHalf);
    duplicate_->setToolTip(
        uiText("pairing.duplicate", "Open in New Window", "Tooltip for button to duplicate pairing studio window"));
    tools->addWidget(layout_);
    tools->addStretch(1);
    tools->addSpacing(16);
    tools->addWidget(duplicate_);
    row->addWidget(layoutHalf, 1);

    connect(previous_, &QAbstractButton::clicked, this, [this] { model_.selectPreviousCandidate(); });
    connect(next_, &QAbstractButton::clicked, this, [this] { model_.selectNextCandidate(); });
    connect(remove_, &QAbstractButton::clicked, this, [this] {
        if (model_.canRemoveCandidate())
            model_.removeCandidate();
    });
    connect(duplicate_, &QAbstractButton::clicked, this, [this] { model_.duplicateStudio(); });
    connect(layout_, &QAbstractButton::clicked, this, [this] { openLayoutMenu(); });
    auto* signals_ = new PairingModelSignals(model_, this);
    connect(signals_, &PairingModelSignals::changed, this, [this](PairingModel::Change) { sync(); });
    for (ThemeWrapper* wrapper : {&theme_, &contentTheme_})
        connect(wrapper, &ThemeWrapper::changed, this, [this] {
            sync();
            update();
            capsule_->update();
            layout_->update();
        });
    sync();
}

PairingToolbar::~PairingToolbar() { closeHelp(); }

QString PairingToolbar::positionText() const { return position_->text(); }

void PairingToolbar::setSidebarWidth(int width)
{
    candidates_->setFixedWidth(std::max(0, width));
    update();
}

void PairingToolbar::sync()
{
    const auto index = model_.candidateIndex();
    const std::size_t count = model_.candidateCount();
    const QString dash = QStringLiteral("\u2014");
    shortPosition_ = index ? QString::number(qulonglong(*index + 1)) : dash;
    fullPosition_ = count < 1 ? dash
                              : uiText("pairing.index", "%1 of %2",
                                       "Index and count of currently selected font in pairing studio, e.g. 3 of 10")
                                    .arg(shortPosition_)
                                    .arg(qulonglong(count));
    fitPosition();
    const bool canStep = count > 1;
    previous_->setEnabled(canStep);
    next_->setEnabled(canStep);
    remove_->setEnabled(model_.canRemoveCandidate());
    // Layout names are the user's own: shown as they are.
    layout_->setText(QString::fromStdString(model_.layoutName()));
    layout_->updateGeometry();
    QPalette palette = position_->palette();
    palette.setColor(QPalette::WindowText, toQColor(theme_.theme().Action));
    position_->setPalette(palette);
}

void PairingToolbar::fitPosition()
{
    // The long form only where it fits with room to spare.
    const int room = position_->width();
    const bool fits = QFontMetrics(position_->font()).horizontalAdvance(fullPosition_) < room;
    position_->setText(fits ? fullPosition_ : shortPosition_);
}

void PairingToolbar::offerHelp()
{
    if (model_.candidateCount() > 1) {
        closeHelp();
        return;
    }
    if (help_ || !isVisible())
        return;
    // A bubble that neither takes the focus nor grabs the pointer: it comes
    // by itself when the window opens, and goes when the pointer leaves the
    // capsule or a click lands anywhere.
    auto* bubble = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    bubble->setAttribute(Qt::WA_ShowWithoutActivating);
    bubble->setAttribute(Qt::WA_DeleteOnClose);
    bubble->setTextFormat(Qt::PlainText);
    bubble->setWordWrap(true);
    bubble->setAlignment(Qt::AlignCenter);
    bubble->setMargin(10);
    bubble->setFixedWidth(helpWidth);
    bubble->setFrameShape(QFrame::Box);
    bubble->setAutoFillBackground(true);
    QPalette palette = bubble->palette();
    palette.setColor(QPalette::Window, toQColor(theme_.theme().Base));
    palette.setColor(QPalette::WindowText, toQColor(theme_.theme().Label));
    palette.setColor(QPalette::Light, toQColor(theme_.theme().Interface));
    palette.setColor(QPalette::Dark, toQColor(theme_.theme().Interface));
    bubble->setPalette(palette);
    bubble->setText(uiText("pairing.help", "Add more fonts from the main window to pair them.",
                           "Tooltip for adding additional fonts to pair"));
    bubble->adjustSize();
    help_ = bubble;
    placeHelp();
    bubble->show();
    qApp->installEventFilter(this);
}

QRect PairingToolbar::helpGeometry(const QRect& window, const QRect& screen, const QPoint& capsuleTop,
                                   const QLabel& bubble)
{
    // Inside the window, and inside the screen where the window reaches past it.
    const QRect bounds = screen.isValid() ? window.intersected(screen) : window;
    const int width = std::clamp(bounds.width() - 2 * helpInset, 1, helpWidth);
    // As tall as the text needs at that width: no line is cut.
    const int height = bubble.heightForWidth(width) > 0 ? bubble.heightForWidth(width) : bubble.sizeHint().height();
    // Above the capsule and its padding, centred on it, moved in from an edge it would cross.
    const int left = std::clamp(capsuleTop.x() - width / 2, bounds.left() + helpInset,
                                std::max(bounds.left() + helpInset, bounds.right() + 1 - helpInset - width));
    const int top = std::max(capsuleTop.y() - height - 2, bounds.top() + helpInset);
    return QRect(left, top, width, height);
}

void PairingToolbar::placeHelp()
{
    auto* bubble = qobject_cast<QLabel*>(help_.data());
    if (!bubble)
        return;
    QWidget* shown = window();
    const QRect screen = shown->screen() ? shown->screen()->availableGeometry() : QRect();
    const QRect place = helpGeometry(shown->frameGeometry(), screen,
                                     capsule_->mapToGlobal(QPoint(capsule_->width() / 2, -8)), *bubble);
    bubble->setFixedSize(place.size());
    bubble->move(place.topLeft());
}

void PairingToolbar::closeHelp()
{
    if (help_)
        help_->close();
    help_ = nullptr;
    qApp->removeEventFilter(this);
}

void PairingToolbar::openLayoutMenu()
{
    if (!layoutMenu)
        return;
    QMenu* menu = layoutMenu(this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    showingLayoutMenu_ = true;
    layout_->update();
    connect(menu, &QMenu::aboutToHide, this, [this] {
        showingLayoutMenu_ = false;
        layout_->update();
    });
    // The current layout's row opens under the pointer; above the bar otherwise.
    QAction* current = nullptr;
    for (QAction* action : menu->actions())
        if (action->isChecked())
            current = action;
    if (current)
        menu->popup(layout_->mapToGlobal(QPoint(0, 0)), current);
    else
        menu->popup(layout_->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
}

bool PairingToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == capsule_) {
        if (event->type() == QEvent::Enter)
            offerHelp();
        else if (event->type() == QEvent::Leave)
            closeHelp();
    } else if (watched == position_ && event->type() == QEvent::Resize) {
        fitPosition();
    } else if (help_ && watched != help_ && event->type() == QEvent::MouseButtonPress) {
        closeHelp();
    } else if (help_ && watched == window() && event->type() == QEvent::WindowDeactivate) {
        // Only while the window it explains is in use.
        closeHelp();
    } else if (help_ && watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeHelp();
    }
    return QWidget::eventFilter(watched, event);
}

void PairingToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    // Once the window has placed the bar.
    QMetaObject::invokeMethod(this, [this] { offerHelp(); }, Qt::QueuedConnection);
}

void PairingToolbar::hideEvent(QHideEvent* event)
{
    closeHelp();
    QWidget::hideEvent(event);
}

void PairingToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPosition();
    placeHelp();
}

void PairingToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Theme& theme = theme_.theme();
    const Theme& content = contentTheme_.theme();
    const QRect families = candidates_->geometry();
    QRect rest = rect();
    if (layoutDirection() == Qt::RightToLeft)
        rest.setRight(families.left() - 1);
    else
        rest.setLeft(families.right() + 1);
    painter.fillRect(rest, toQColor(content.PreviewBackground));
    painter.fillRect(QRect(rest.left(), 0, rest.width(), 1), toQColor(content.Interface));
    painter.fillRect(families, toQColor(theme.Base));
    // The sidebar's divider goes on down between the two halves.
    const int edge = layoutDirection() == Qt::RightToLeft ? families.left() : families.right();
    painter.fillRect(QRect(edge, 0, 1, height()), toQColor(theme.Interface));
}

} // namespace glyphora
