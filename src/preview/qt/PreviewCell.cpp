#include "preview/qt/PreviewCell.h"

#include "ui/grid/qt/CellRevealEffect.h"
#include "ui/theme/qt/KitFonts.h"

#include "foundation/Preferences.h"
#include "ui/grid/qt/ActionIndicator.h"
#include "ui/grid/qt/ActivationIndicator.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/theme/qt/TemplateImages.h"
#include "ui/base/qt/TitleElision.h"
#include "ui/base/qt/TitlesInView.h"
#include "ui/base/qt/UiText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStaticText>
#include <QHelpEvent>
#include <QToolTip>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <utility>

namespace glyphora {

namespace {

constexpr double titleHeight = 21;
constexpr double titleInset = 21; // from the leading edge
constexpr double titleTop = 9;

// 13 of the kit's points, which are pixels at 1x: Qt's 13 points would be
// 17 pixels on a 96 dpi screen and overflow the 21-pixel title strip.
QFont titleFont(const QFont& base)
{
    QFont font = withKitFontSize(base, 13);
    font.setWeight(QFont::Normal);
    return font;
}

// The titles' widths, kept across cells and lists for as long as the title
// font stays the same: the cells of a grid cut mostly the same names again
// at each new list.
TextWidths& titleWidths(const QFont& font)
{
    static std::optional<std::pair<QFont, TextWidths>> shared;
    if (!shared || shared->first != font)
        shared.emplace(font, TextWidths(QFontMetricsF(font)));
    return shared->second;
}

// The family badge: its count in the action colour, darker with a pressed
// fill while pressed. It shows no on state.
void colourFamilyButton(ColorButton& button, const Theme& theme)
{
    button.setNormalColor(toQColor(theme.Action));
    button.setPressedColor(toQColor(theme.ActionPressed));
    button.setActiveColor(toQColor(theme.ActionPressed));
    ButtonStateValues<QColor> fills;
    fills.pressed = toQColor(theme.InterfacePressed);
    button.setFillColors(fills);
}

// The compare toggle: its icon in the action colour; on, it sits on the
// interface fill; pressed, on the pressed fill.
void colourCompareButton(ColorButton& button, const Theme& theme, qreal devicePixelRatio)
{
    button.setNormalColor(toQColor(theme.Action));
    ButtonStateValues<QColor> fills;
    fills.active = toQColor(theme.Interface);
    fills.pressed = toQColor(theme.InterfacePressed);
    button.setFillColors(fills);
    ButtonStateValues<QColor> borders;
    borders.active = toQColor(theme.Interface);
    button.setBorderColors(borders);
    button.setImage(templateImage(QStringLiteral("compareMini"), devicePixelRatio), true);
    // On, the icon shows in its own ink rather than in a state colour.
    ButtonStateValues<QImage> images;
    images.active = tintedTemplateImage(QStringLiteral("compareMini"), toQColor(theme.Label), devicePixelRatio);
    button.setImages(images);
}

} // namespace

PreviewCell::PreviewCell(std::unique_ptr<PreviewImageSource> source, QWidget* parent)
    : PreviewCellLight(std::move(source), parent),
      pointer_([this](double seconds, std::function<void()> check) {
          QTimer::singleShot(static_cast<int>(seconds * 1000), this, std::move(check));
      },
               [this] { pointerChanged(); })
{
    hoverManager_ = new HoverManager(this, this, true, this);
    hoverManager_->startTracking();
    // Rounded: what lies outside the corners is the parent's.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    activationIndicator_ = std::make_unique<ActivationIndicator>(isRTL());
    activationIndicator_->setHost(this);
    actionIndicator_ = std::make_unique<ActionIndicator>(ImageResource{action_.icon}, isRTL());

    // The cell's buttons are the pointer's way to what the grid's keys and
    // menus also reach: Tab passes over them, the grid being one stop.
    familyButton_ = new ColorButton(this);
    familyButton_->setFocusPolicy(Qt::NoFocus);
    familyButton_->setBordered(false);
    familyButton_->showState = false;
    familyButton_->setToolTip(uiText("font.family.tooltip", "Show Family", "Tooltip for family button"));
    familyButton_->resize(25, 29);
    familyButton_->hide();
    connect(familyButton_, &QAbstractButton::clicked, this, &PreviewCell::familyRequested);

    compareButton_ = new ColorButton(this);
    compareButton_->setFocusPolicy(Qt::NoFocus);
    compareButton_->setBordered(false);
    compareButton_->setCheckable(true);
    compareButton_->showState = true;
    compareButton_->setToolTip(uiText("font.compare.tooltip", "Toggle Font Compare", "Tooltip for compare button"));
    compareButton_->resize(26, 29);
    compareButton_->hide();
    connect(compareButton_, &QAbstractButton::clicked, this, &PreviewCell::compareRequested);

    updateTheme();
}

PreviewCell::~PreviewCell()
{
    // The hover ends before the cell: the widget's own teardown sends
    // events that must not reach a half-destroyed cell.
    delete hoverManager_;
    hoverManager_ = nullptr;
}

void PreviewCell::setTitle(std::optional<std::string> title)
{
    if (title == title_)
        return;
    title_ = std::move(title);
    titleInvalid_ = true;
}

void PreviewCell::showTitle()
{
    if (!titleInvalid_)
        return;
    shownTitle_ = title_;
    titleInvalid_ = false;
    update(titleRect().toAlignedRect());
}

void PreviewCell::setFamilyCount(int count)
{
    if (count == familyCount_)
        return;
    // Below two no button shows, whatever the number.
    const bool buttonChanges = count >= 2 || familyCount_ >= 2;
    familyCount_ = count;
    if (buttonChanges)
        updateFamilyButton();
}

void PreviewCell::updateFamilyButton()
{
    if (familyCount_ < 2) {
        familyButton_->hide();
    } else {
        const QString text = QString::number(familyCount_);
        if (familyButton_->text() != text)
            familyButton_->setText(text);
        const double side = familyCount_ >= 10 ? 5 : 7;
        familyButton_->setPadding({1, side, 1, side});
        familyButton_->show();
    }
    // The title's room follows the button.
    layoutParts();
    update();
}

void PreviewCell::setActivationState(const CellConfig::Activation& activation)
{
    if (activation == activation_)
        return;
    activation_ = activation;
    pointer_.setStickyActivation(false);
    updateActivationIndicator(false);
    pointer_.setStickyActivation(true);
}

void PreviewCell::setAction(const CellConfig::Action& action)
{
    if (action == action_)
        return;
    action_ = action;
    // Holding the action's key makes the whole cell its button.
    pointer_.setActionTriggerKey(action.triggerKey);
    updateActionIndicator();
}

bool PreviewCell::showsActionIndicator() const
{
    if (action_.icon.empty() || !fontItem())
        return false;
    if (action_.isActive)
        return true;
    if (chrome_.hover == PreviewCellChrome::HoverPart::none)
        return false;
    // A key-triggered action shows only while its key is held.
    return action_.triggerKey == HoverState::Modifier::none ||
           (hoverManager_ && hoverManager_->state().hover == action_.triggerKey);
}

void PreviewCell::updateActionIndicator()
{
    const auto colors = PreviewCellChrome::actionColors(chrome_, action_.isActive, theme());
    actionIndicator_->icon = ImageResource{action_.icon};
    actionIndicator_->iconColor = toQColor(colors.icon);
    actionIndicator_->highlightColor = toQColor(colors.highlight);
    actionIndicator_->updateContents();
    update();
}

void PreviewCell::setShowCompareButton(bool show)
{
    showCompareButton_ = show;
    compareButton_->setVisible(show);
    updateCompareState();
    layoutParts();
}

void PreviewCell::updateCompareState()
{
    const auto& compared = displayConfig().compareItem;
    const auto& item = fontItem();
    const bool same = compared.has_value() == item.has_value() && (!compared || compared->id() == item->id());
    compareButton_->setChecked(same);
}

void PreviewCell::setHighlight(CellConfig::Highlight highlight, double duration)
{
    chrome_.highlight = highlight;
    const bool flash =
        highlight == CellConfig::Highlight::primaryFlash || highlight == CellConfig::Highlight::secondaryFlash;
    QPointer<PreviewCell> self(this);
    refresh(duration, [self, flash] {
        if (!self || !flash)
            return;
        self->chrome_.highlight = CellConfig::Highlight::none;
        self->refresh(0.2);
    });
}

void PreviewCell::refresh(double duration, std::function<void()> completion)
{
    // The new look applies at once; the completion follows when the
    // refresh's time is over.
    updateBorder();
    updateActivationIndicator(true);
    updateActionIndicator();
    if (!completion)
        return;
    QTimer::singleShot(static_cast<int>(duration * 1000), this, std::move(completion));
}

void PreviewCell::updateBorder()
{
    borderColor_ = PreviewCellChrome::borderColor(chrome_, theme());
    borderWidth_ = PreviewCellChrome::borderWidth(chrome_, window() ? devicePixelRatioF() : 1.0);
    update();
}

void PreviewCell::updateActivationIndicator(bool animated)
{
    if (pointer_.stickyActivation())
        return;
    // Shift held over the badge shows what a click would do then: switch off.
    const bool shift = hoverManager_ && hoverManager_->state().hover == HoverState::Modifier::shift;
    const auto look = PreviewCellChrome::activationLook(activation_, chrome_, animated, shift, theme());
    activationIndicator_->icon = QString::fromStdString(look.icon);
    activationIndicator_->iconColor = toQColor(look.color);
    activationIndicator_->updateContents();
}

void PreviewCell::reset(const std::string& title)
{
    setTitle(title);
    setFontItem(std::nullopt);
    setFamilyCount(0);
    // A slot without a font shows no badge.
    setActivationState(CellConfig::Activation::hidden());
    setImage(std::nullopt);
}

void PreviewCell::prepareForReuse()
{
    if (chrome_.selection != CellConfig::Selection::none) {
        chrome_.selection = CellConfig::Selection::none;
        updateBorder();
    }
}

void PreviewCell::configure(const DisplayConfig& config, const std::optional<std::string>& text)
{
    PreviewCellLight::configure(config, text);
    if (showCompareButton_)
        updateCompareState();
}

bool PreviewCell::renderIfNeeded(QSizeF size, bool useBounds, bool grouped)
{
    if (PreviewCellLight::renderIfNeeded(size, useBounds, grouped))
        return true;
    showTitle();
    return false;
}

void PreviewCell::renderPreview(QSizeF size, bool useBounds, bool grouped, std::function<void()> completion)
{
    if (!fontItem()) {
        // A placeholder shows only its title and indicators.
        state_.flags.previewDisplayInvalid = false;
        state_.flags.previewInvalid = false;
        showTitle();
        update();
        return;
    }
    PreviewCellLight::renderPreview(size, useBounds, grouped, std::move(completion));
}

void PreviewCell::imageInstalled()
{
    // A new title shows together with the new image, never before it.
    showTitle();
}

void PreviewCell::updateTheme()
{
    const Theme& theme = this->theme();
    pointer_.setStickyActivation(false);
    refresh(0.2);
    colourFamilyButton(*familyButton_, theme);
    colourCompareButton(*compareButton_, theme, devicePixelRatioF());
    activationIndicator_->updateContents();
    update();
}

QRectF PreviewCell::titleRect() const
{
    const double w = width();
    double titleWidth = 0;
    double left = 0;
    if (!isRTL()) {
        const double x = titleInset;
        titleWidth = familyCount_ < 2 ? w - 6 - x : familyButton_->geometry().left() - 2 - x;
        left = x;
    } else {
        const double x = w - titleInset;
        titleWidth = familyCount_ >= 2 ? x - (familyButton_->geometry().right() + 1) - 2 : x - 6;
        left = x - titleWidth;
    }
    return QRectF(left, titleTop, std::max(0.0, titleWidth), titleHeight);
}

void PreviewCell::layoutParts()
{
    const int w = width();
    if (familyCount_ >= 2)
        familyButton_->move(isRTL() ? 3 : w - 3 - familyButton_->width(), 3);
    if (showCompareButton_) {
        int reference = 0;
        if (familyCount_ < 2)
            reference = isRTL() ? 0 : w;
        else
            reference = isRTL() ? familyButton_->geometry().right() + 1 : familyButton_->geometry().left();
        compareButton_->move(isRTL() ? reference + 3 : reference - 3 - compareButton_->width(), 3);
    }
    activationIndicator_->setPosition(QPointF(isRTL() ? w - 4 : 4, 10));
    actionIndicator_->isRTL = isRTL();
    actionIndicator_->layoutLayers(QSizeF(width(), height()));
}

void PreviewCell::resizeEvent(QResizeEvent* event)
{
    PreviewCellLight::resizeEvent(event);
    pointer_.setGeometry(width(), height(), isRTL());
    layoutParts();
}

void PreviewCell::pointerChanged()
{
    chrome_.hover = pointer_.hover();
    chrome_.isMouseDown = pointer_.isMouseDown();
    refresh(0.2);
}

void PreviewCell::hoverStateChanged(const HoverState& state)
{
    const QPoint global = QCursor::pos();
    const QPointF local = mapFromGlobal(QPointF(global));
    pointer_.hoverStateChanged(state, {local.x(), local.y()});
}

void PreviewCell::hoverMoved(QPointF position)
{
    pointer_.hoverMoved(hoverManager_->state(), {position.x(), position.y()});
}

QString PreviewCell::drawnTitle() const
{
    if (!shownTitle_)
        return {};
    const double width = titleRect().width();
    const std::uint64_t version = titlesInView_ ? titlesInView_->version() : 0;
    if (drawnTitle_ && drawnTitle_->title == *shownTitle_ && drawnTitle_->width == width &&
        drawnTitle_->version == version)
        return drawnTitle_->text;
    TextWidths& widths = titleWidths(titleFont(font()));
    const QString title = toQString(*shownTitle_);
    static const std::vector<QString> noOthers;
    QString text = elidedTitle(title, widths, width, titlesInView_ ? titlesInView_->titles() : noOthers);
    drawnTitle_ = DrawnTitle{*shownTitle_, width, version, text};
    return text;
}

void PreviewCell::setTitlesInView(std::shared_ptr<TitlesInView> titles)
{
    if (titles == titlesInView_)
        return;
    titlesInView_ = std::move(titles);
    drawnTitle_.reset();
    update(titleRect().toAlignedRect());
}

void PreviewCell::updateDrawnTitle()
{
    if (!shownTitle_ || !drawnTitle_ || !titlesInView_ || drawnTitle_->version == titlesInView_->version())
        return;
    const QString before = drawnTitle_->text;
    if (drawnTitle() != before)
        update(titleRect().toAlignedRect());
}

bool PreviewCell::isTitleElided() const { return shownTitle_ && drawnTitle() != toQString(*shownTitle_); }

bool PreviewCell::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (isTitleElided() && titleRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), toQString(*shownTitle_), this, titleRect().toAlignedRect());
            return true;
        }
    }
    if (event->type() == QEvent::WindowActivate) {
        // A press that comes with the activation only activated the window;
        // one in a later turn of the event loop is a click.
        windowJustActivated_ = true;
        QTimer::singleShot(0, this, [this] { windowJustActivated_ = false; });
    }
    return PreviewCellLight::event(event);
}

void PreviewCell::mousePressEvent(QMouseEvent* event)
{
    const QPointF screenPoint = event->globalPosition();
    if (event->button() == Qt::RightButton) {
        pointer_.rightMouseDown();
    } else if (event->button() == Qt::LeftButton) {
        pointer_.setLongPressDelay(Preferences::shared().doubleValue(Preferences::longPressDelay()));
        const bool firstMouse = windowJustActivated_;
        windowJustActivated_ = false;
        pointer_.mouseDown({screenPoint.x(), screenPoint.y()}, firstMouse);
    }
    event->accept();
}

void PreviewCell::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPointF screenPoint = event->globalPosition();
        pointer_.mouseDragged({screenPoint.x(), screenPoint.y()});
    }
    event->accept();
}

void PreviewCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointer_.mouseUp(event->modifiers().testFlag(Qt::ShiftModifier), rect().contains(event->position().toPoint()));
    event->accept();
}

CellConfig::Activation PreviewCell::showFontState(const FontItem& item, const std::string& title, bool isCollected,
                                                  const CellConfig::Activation& activation)
{
    setFontItem(item);
    if (title_ != title)
        setTitle(title);

    const auto primary = Preferences::shared().integer(Preferences::cellActionPrimary());
    if (primary == 1 || primary == 2) {
        const auto chosen = isCollected ? CellConfig::Selection::full : CellConfig::Selection::none;
        if (chosen != selection()) {
            setSelection(chosen);
            updateBorder();
        }
    }

    // Collecting is in effect while the font is in the Quick Collection.
    if (action_.type == CellConfig::Action::ActionType::collect && action_.isActive != isCollected) {
        CellConfig::Action action = action_;
        action.isActive = isCollected;
        setAction(action);
    }

    const CellConfig::Activation before = activationState();
    if (!(before == activation)) {
        // The badge redraws at once, not as a hover would leave it.
        const bool sticky = stickyActivationState();
        setStickyActivationState(false);
        setActivationState(activation);
        updateActivationIndicator(false);
        setStickyActivationState(sticky);
    }
    return before;
}

void PreviewCell::dragFont(FontDragSource& source)
{
    const auto& item = fontItem();
    if (!item)
        return;
    FontItemDescriptor descriptor;
    descriptor.fontIDs = {item->id()};
    descriptor.primaryID = item->id();
    const std::string title = shownTitle_.value_or(title_.value_or(std::string()));
    descriptor.allTitle = title;
    descriptor.primaryTitle = title;
    source.drag({descriptor}, grab(), Qt::CopyAction | Qt::MoveAction);
}

void PreviewCell::changeEvent(QEvent* event)
{
    PreviewCellLight::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ++fontChanges_;
    if (event->type() != QEvent::LayoutDirectionChange)
        return;
    pointer_.setGeometry(width(), height(), isRTL());
    if (activationIndicator_->isRTL() == isRTL())
        return;
    // The indicator is placed by its leading edge, which just changed sides.
    const QString icon = activationIndicator_->icon;
    const QColor color = activationIndicator_->iconColor;
    activationIndicator_ = std::make_unique<ActivationIndicator>(isRTL());
    activationIndicator_->setHost(this);
    activationIndicator_->icon = icon;
    activationIndicator_->iconColor = color;
    activationIndicator_->updateContents();
    layoutParts();
    update();
}

void PreviewCell::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A reveal fades and slides the cell in as it paints.
    if (!applyReveal(this, painter))
        return;
    // The title and the border change far less often than the cell is
    // painted: they are kept in the cached layer with the bitmap.
    const QRectF area = shownTitle_ ? titleRect() : QRectF();
    const QColor label = toQColor(theme().Label);
    const QColor border = toQColor(borderColor_);
    // The title as cut: the names in view may cut the same title otherwise.
    const QString title = shownTitle_ ? drawnTitle() : QString();
    std::string key = toUtf8(title);
    key += '\0';
    const auto append = [&key](auto value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (const double side : {area.x(), area.y(), area.width(), area.height(), borderWidth_})
        append(side);
    append(label.rgba());
    append(border.rgba());
    append(isRTL());
    append(fontChanges_);
    paintRoundedPreview(painter, cornerRadius, key, [&](QPainter& layer) {
        layer.setRenderHint(QPainter::Antialiasing);
        // The title lies inside the rounded corners: a plain clip will do.
        if (shownTitle_) {
            layer.save();
            layer.setClipRect(area);
            layer.setRenderHint(QPainter::TextAntialiasing);
            const QFont font = titleFont(this->font());
            layer.setFont(font);
            layer.setPen(label);
            // A name too long for the title's width is cut where it keeps
            // what tells it from the names around it; the whole name is the
            // title's tool tip. Laid out once for each text and font: the
            // cell draws its layer again for each new picture.
            QString line = title;
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (titleText_.text() != line || titleTextFont_ != font) {
                titleText_ = QStaticText(line);
                titleText_.setTextFormat(Qt::PlainText);
                titleText_.prepare(QTransform(), font);
                titleTextFont_ = font;
            }
            const double x = isRTL() ? area.right() - titleText_.size().width() : area.left();
            layer.drawStaticText(QPointF(x, area.top()), titleText_);
            layer.restore();
        }
    }, {borderWidth_, border}, event->region());
    painter.setRenderHint(QPainter::Antialiasing);
    activationIndicator_->paint(painter);
    if (showsActionIndicator())
        actionIndicator_->paint(painter);
}

} // namespace glyphora
