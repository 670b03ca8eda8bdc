#include "sidebar/qt/TagCellView.h"

#include "sidebar/SidebarMetrics.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/base/qt/QtConversions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace glyphora {

namespace {

// The gap between the title's end and the count.
constexpr double countGap = 4;

} // namespace

TagCellView::TagCellView(std::function<void()> repaint, QObject* parent)
    : QObject(parent), repaint_(std::move(repaint)), fade_(this), slide_(this)
{
    setSize(1);
    state_.onRefresh = [this] { stateRefreshed(); };
    state_.onCountChanged = [this] {
        if (repaint_)
            repaint_();
    };
    leading_ = state_.titleLeading();
    opacity_ = state_.targetOpacity();
}

void TagCellView::setSize(int sizeClass)
{
    titleFont_ = kitFont(SidebarMetrics::titleFontSize(sizeClass));
    countFont_ = kitFont(SidebarMetrics::countFontSize(sizeClass), QFont::Medium);
    if (repaint_)
        repaint_();
}

QColor TagCellView::color(TagCellState::Color role)
{
    const Theme& theme = Theme::current();
    switch (role) {
    case TagCellState::Color::Primary: return toQColor(theme.Primary);
    case TagCellState::Color::Secondary: return toQColor(theme.Secondary);
    case TagCellState::Color::SidebarLabel: return toQColor(theme.SidebarLabel);
    case TagCellState::Color::SidebarActive: return toQColor(theme.SidebarActive);
    case TagCellState::Color::SidebarSecondaryLabel: return toQColor(theme.SidebarSecondaryLabel);
    }
    return {};
}

void TagCellView::stateRefreshed()
{
    const double leading = state_.titleLeading();
    if (leading != leading_) {
        const double slideSeconds = ReducedMotion::shared().duration(TagCellState::iconDuration);
        if (state_.animatesIcon() && slideSeconds > 0) {
            const double from = leading_;
            slide_.run(slideSeconds, AnimationCurves::entry(),
                       [this, from, leading](double progress) {
                           leading_ = from + (leading - from) * progress;
                           if (repaint_)
                               repaint_();
                       },
                       [] {});
        } else {
            leading_ = leading;
        }
    }
    const double opacity = state_.targetOpacity();
    const double fadeSeconds = ReducedMotion::shared().duration(TagCellState::opacityDuration);
    if (opacity != opacity_ && fadeSeconds <= 0) {
        opacity_ = opacity;
    } else if (opacity != opacity_) {
        const double from = opacity_;
        fade_.run(fadeSeconds, AnimationCurves::standard(),
                  [this, from, opacity](double progress) {
                      opacity_ = from + (opacity - from) * progress;
                      if (repaint_)
                          repaint_();
                  },
                  [] {});
    }
    if (repaint_)
        repaint_();
}

QRectF TagCellView::countRect(const QRectF& cell, bool rightToLeft) const
{
    const auto& text = state_.countText();
    if (!text)
        return {};
    const double width = QFontMetricsF(countFont_).horizontalAdvance(toQString(*text));
    const double x = rightToLeft ? cell.left() : cell.right() - width;
    return {x, cell.top(), width, cell.height()};
}

QRectF TagCellView::titleRect(const QRectF& cell, bool rightToLeft) const
{
    const QRectF count = countRect(cell, rightToLeft);
    const double reserved = count.isNull() ? 0 : count.width() + countGap;
    const double available = std::max(0.0, cell.width() - leading_ - reserved);
    const double natural = QFontMetricsF(titleFont_).horizontalAdvance(toQString(state_.title()));
    const double width = std::min(natural, available);
    const double x = rightToLeft ? cell.right() - leading_ - width : cell.left() + leading_;
    return {x, cell.top(), width, cell.height()};
}

bool TagCellView::hitsContent(const QRectF& cell, double x, bool rightToLeft) const
{
    const QRectF title = titleRect(cell, rightToLeft);
    return TagCellState::hitsContent(x, title.left(), title.right(), rightToLeft);
}

void TagCellView::paint(QPainter& painter, const QRectF& cell, bool rightToLeft) const
{
    painter.save();
    painter.setOpacity(painter.opacity() * opacity_);
    if (const auto& icon = state_.icon()) {
        const QImage image = state_.iconTint()
                                 ? ImageResourceCache::shared().image(*icon, color(*state_.iconTint()))
                                 : ImageResourceCache::shared().resource(*icon).base;
        if (!image.isNull()) {
            const QSizeF size = image.deviceIndependentSize();
            const double centerX =
                rightToLeft ? cell.right() - TagCellState::iconCenterX : cell.left() + TagCellState::iconCenterX;
            const QPointF origin(centerX - size.width() / 2,
                                 cell.center().y() - size.height() / 2 + state_.iconVerticalOffset());
            painter.drawImage(QRectF(origin, size), image);
        }
    }
    const Qt::Alignment side = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const QRectF title = titleRect(cell, rightToLeft);
    painter.setFont(titleFont_);
    painter.setPen(color(state_.titleColor().value_or(TagCellState::Color::SidebarLabel)));
    const QString full = toQString(state_.title());
    const QString text = QFontMetricsF(titleFont_).elidedText(full, Qt::ElideRight, title.width() + 1);
    // The title runs in its own direction whatever the layout's: a Latin
    // name cut short in a right-to-left sidebar ends in its ellipsis, on its
    // right, rather than seeming to be cut at its start.
    QTextOption option(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(full.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(title.adjusted(0, 0, 1, 0), text, option);
    if (const auto& count = state_.countText()) {
        // The count sits on the title's baseline.
        const QRectF place = countRect(cell, rightToLeft);
        const double baseline =
            cell.center().y() + (QFontMetricsF(titleFont_).ascent() - QFontMetricsF(titleFont_).descent()) / 2;
        painter.setFont(countFont_);
        painter.setPen(color(state_.countColor().value_or(TagCellState::Color::SidebarSecondaryLabel)));
        painter.drawText(QPointF(place.left(), baseline), toQString(*count));
    }
    painter.restore();
}

} // namespace glyphora
