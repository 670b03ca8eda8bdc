#include "preview/qt/TextBlockController.h"

#include "library/FontItem.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/TextBlockEditing.h"
#include "preview/qt/TextBlockDropView.h"
#include "preview/qt/TextBlockPopover.h"
#include "preview/qt/TextBlockView.h"

#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/base/qt/UiText.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace glyphora {

namespace {

constexpr int badgeWidth = 40;

// The block font's vertical metrics per point of size; the leading is the
// 'hhea' line gap.
TextBlockModel::FontMetrics blockFontMetrics(const TextLayoutModel::Block& block)
{
    TextBlockModel::FontMetrics metrics;
    const auto& item = block.font.displayFont;
    if (!item)
        return metrics;
    metrics.ascender = item->cached().ascender;
    metrics.descender = item->cached().descender;
    if (item->hasFont()) {
        metrics.leading = item->withFont([](const FontFace& face) {
            const auto hhea = face.copyTable(0x68686561);
            if (!hhea || hhea->size() < 10 || face.unitsPerEm() == 0)
                return 0.0;
            const auto gap = static_cast<std::int16_t>(((*hhea)[8] << 8) | (*hhea)[9]);
            return std::max(0.0, double(gap) / face.unitsPerEm());
        });
    }
    return metrics;
}

} // namespace

TextBlockController::TextBlockController(std::shared_ptr<TextLayoutModel> model, TextLayoutModel::BlockPtr block,
                                         TextBlockControllerDelegate* delegate, bool canDropFonts, bool hasBadge,
                                         const PreviewColors& colors, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), block_(std::move(block)), delegate_(delegate),
      canDropFonts_(canDropFonts), hasBadge_(hasBadge), drop_(new TextBlockDropView(this)),
      view_(new TextBlockView(drop_)), colors_(colors)
{
    auto* outer = new QVBoxLayout(this);
    // Room for the badge beside the block.
    outer->setContentsMargins(hasBadge_ ? 44 : 0, 0, hasBadge_ ? 44 : 0, 0);
    outer->addWidget(drop_);
    auto* inner = new QVBoxLayout(drop_);
    inner->setContentsMargins(12, 8, 12, 8);
    inner->addWidget(view_);
    view_->setRenderer(block_->makeRenderer(colors));
    updateAccessibleText();
    drop_->onDrop = [this](const FontItemDescriptor& descriptor) {
        if (delegate_)
            delegate_->dropFonts(descriptor, block_);
    };
    updateDropRule();
    // Clicks on the rendered block reach this controller.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    drop_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    drop_->installEventFilter(this);
    if (hasBadge_) {
        badge_ = new ColorButton(this);
        badge_->setObjectName(QStringLiteral("textBlockBadge"));
        badge_->setFocusPolicy(Qt::NoFocus);
        badge_->setBordered(true);
        badge_->setFont(kitFont(11, QFont::Medium));
        badge_->setPadding({0, 4, 0, 4});
        badge_->setText(QStringLiteral("15.0"));
        badge_->resize(badgeWidth, badge_->sizeHint().height());
        badge_->hide();
        connect(badge_, &QAbstractButton::clicked, this, [this] { showBlockSettings(); });
        applyTheme();
        placeBadge();
        hover_ = new HoverManager(this, this, false, this);
        hover_->startTracking();
    }
}

TextBlockController::~TextBlockController()
{
    // The hover ends before the controller, so that no report reaches it
    // half destroyed.
    delete hover_;
    hover_ = nullptr;
    // The open settings go without telling the delegate that the editing
    // ended: the detail is going too (its other blocks may be gone already),
    // and the popover's own end commits the edits.
    if (popover_)
        popover_->removeEventFilter(this);
    delete popover_.data();
}

void TextBlockController::applyTheme()
{
    if (!badge_)
        return;
    const DisplayTheme& display = block_->config.theme;
    const Theme theme = Theme::builtIn(display.style).content(display.foreground, display.background);
    badge_->setNormalColor(toQColor(theme.Label));
    badge_->setPressedColor(toQColor(theme.ActionPressed));
    badge_->setActiveColor(toQColor(theme.ActionPressed));
    ButtonStateValues<QColor> borders;
    borders.normal = toQColor(theme.Interface);
    borders.pressed = toQColor(theme.InterfacePressed);
    badge_->setBorderColors(borders);
    ButtonStateValues<QColor> fills;
    fills.pressed = toQColor(theme.InterfacePressed);
    badge_->setFillColors(fills);
}

void TextBlockController::placeBadge()
{
    if (!badge_)
        return;
    // At the leading edge of the top, beside the block's inset text.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    badge_->move(rtl ? width() - badge_->width() : 0, 0);
}

void TextBlockController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void TextBlockController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeBadge();
}

void TextBlockController::updateDropRule()
{
    drop_->canDrop = canDropFonts_ && !block_->block.content.empty();
}

void TextBlockController::refresh(const PreviewColors& colors)
{
    updateDropRule();
    colors_ = colors;
    view_->setRenderer(block_->makeRenderer(colors));
    updateAccessibleText();
    applyTheme();
    updateBadge();
}

void TextBlockController::updateAccessibleText()
{
    // A screen reader reads the block as the text it shows, then in which
    // font and size it shows it.
    const QString text = QString::fromStdString(block_->block.content).simplified();
    setAccessibleName(text.isEmpty() ? uiText("textBlock.spoken.empty", "Empty text block",
                                              "Read by screen readers for a block of a text layout without text")
                                     : text);
    const std::shared_ptr<const FontItem>& font = block_->font.displayFont;
    const QString size = QString::number(block_->block.size, 'g', 4);
    setAccessibleDescription(
        font ? uiText("textBlock.spoken.font", "%1, %2 pt",
                      "Read by screen readers after a text block's text: its font's name and its size in points")
                   .arg(QString::fromStdString(font->cached().localizedDisplayName.value_or(font->cached().displayName)),
                        size)
             : uiText("textBlock.spoken.size", "%1 pt", "Read by screen readers after a text block's text: its size")
                   .arg(size));
}

QString TextBlockController::badgeText() const
{
    switch (infoDisplay_) {
    case TextBlockInfoDisplay::none:
        return {};
    case TextBlockInfoDisplay::size:
        return QString::asprintf("%.1f", block_->block.size);
    case TextBlockInfoDisplay::lineHeight:
        return QString::asprintf("%.2f", block_->block.lineHeight);
    }
    return {};
}

void TextBlockController::setInfoDisplay(TextBlockInfoDisplay display, bool sticky)
{
    sticky_ = sticky;
    if (!hasBadge_)
        return;
    infoDisplay_ = display;
    updateBadge();
}

void TextBlockController::updateBadge()
{
    if (!badge_)
        return;
    if (infoDisplay_ == TextBlockInfoDisplay::none) {
        // The title stays as it was.
        badge_->hide();
        return;
    }
    badge_->setText(badgeText());
    badge_->show();
    badge_->raise();
}

void TextBlockController::hoverStateChanged(const HoverState& state)
{
    if (sticky_)
        return;
    TextBlockInfoDisplay display = TextBlockInfoDisplay::none;
    if (state.hover)
        display = *state.hover == HoverState::Modifier::option ? TextBlockInfoDisplay::lineHeight
                                                               : TextBlockInfoDisplay::size;
    if (display != infoDisplay_)
        setInfoDisplay(display, false);
}

void TextBlockController::showBlockSettings()
{
    delete popover_.data();
    auto editing = std::make_unique<TextBlockEditing>(model_, block_, delegate_->alerter());
    editing->onChange = [this](const TextBlock&) {
        view_->setRenderer(block_->makeRenderer(colors_));
        updateBadge();
    };
    popover_ = new TextBlockPopover(std::move(editing), this, blockFontMetrics(*block_));
    popoverObject_ = popover_.data();
    popover_->installEventFilter(this);
    if (delegate_)
        delegate_->beginEditing(block_);
    const QRect frame = view_->geometry().adjusted(-4, 0, 4, 0);
    popover_->move(drop_->mapToGlobal(frame.topLeft()) - QPoint(popover_->sizeHint().width(), 0));
    popover_->show();
}

void TextBlockController::endEditing()
{
    updateDropRule();
    if (delegate_)
        delegate_->endEditing(block_);
}

bool TextBlockController::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as objects: the popover may be part way through its teardown.
    if (watched == popoverObject_.data() && event->type() == QEvent::Hide)
        endEditing();
    return QWidget::eventFilter(watched, event);
}

void TextBlockController::openMenu(const QPoint& globalPos)
{
    if (!delegate_)
        return;
    QMenu* menu = delegate_->blockMenu(block_);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void TextBlockController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier)) {
        openMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    event->accept();
}

void TextBlockController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && delegate_)
        delegate_->selectBlock(block_, event->modifiers());
    event->accept();
}

void TextBlockController::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        showBlockSettings();
    event->accept();
}

void TextBlockController::contextMenuEvent(QContextMenuEvent* event)
{
    openMenu(event->globalPos());
    event->accept();
}


} // namespace glyphora
