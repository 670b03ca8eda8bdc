#include "pairing/qt/PairingCandidateCell.h"


#include "ui/base/qt/QtConversions.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "fileops/qt/FontMenuView.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "pairing/PairingRules.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/base/qt/UiText.h"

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

constexpr int kCellInset = 6;    // the box stands this far in from the sidebar's edges
constexpr int kCellPadding = 8;  // around the two lines inside the box
constexpr int kRevealDelayMs = 300;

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
    MenuEntries entries = fontDelegate->menus().menu(fonts.fonts, origin, true);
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

} // namespace glyphora
