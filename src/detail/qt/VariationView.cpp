#include "detail/qt/VariationView.h"

#include "ui/base/qt/QtConversions.h"
#include "foundation/Preferences.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCellLight.h"
#include "ui/controls/SliderGeometry.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Label.h"
#include "ui/controls/qt/Slider.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCollator>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

constexpr int previewTop = 2;
constexpr int sliderHeight = 22;
constexpr int endLabelHeight = 16;
constexpr int rowBottomMargin = 16;
constexpr double indicatorFadeDistance = 300;

QString menuText(const std::string& text) { return QString::fromStdString(text); }

// A menu item's title with a value after it, as the menus show secondary text.
QString withSuffix(const QString& title, const std::string& suffix)
{
    return title + QStringLiteral("  ") + QString::fromStdString(suffix);
}

// A menu that says when the pointer has left every item: QMenu::hovered
// comes only for an item.
class InstancesMenu final : public QMenu {
public:
    using QMenu::QMenu;
    std::function<void()> onNoItem;

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        QMenu::mouseMoveEvent(event);
        noticeNoItem();
    }
    void leaveEvent(QEvent* event) override
    {
        QMenu::leaveEvent(event);
        noticeNoItem();
    }

private:
    void noticeNoItem()
    {
        if (!activeAction() && onNoItem)
            onNoItem();
    }
};

} // namespace

VariationView::VariationView(std::shared_ptr<const VariationViewable> variation, double initialValue,
                             const DisplayTheme& theme, FontItem fontItem, QWidget* parent, Preferences* preferences)
    : QWidget(parent), variation_(std::move(variation)), initialValue_(initialValue), theme_(theme),
      fontItem_(std::move(fontItem)), value_(initialValue), preferences_(preferences),
      hoverManager_(this, this, true, this)
{
    setMouseTracking(true);
    // A row keeps its height: in a body shorter than the list the tab
    // scrolls, rather than squeezing its rows to their previews.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header_ = new Label(menuText(variation_->title()), Label::Variant::header, this);
    header_->setTextFormat(Qt::PlainText);
    valueLabel_ = new ColorButton(this);
    QFont valueFont = valueLabel_->font();
    valueFont.setPointSizeF(16);
    valueFont.setWeight(QFont::DemiBold);
    valueLabel_->setFont(valueFont);
    valueLabel_->setText(menuText(variation_->valueText(value_)));
    // The instances open on press, as a pop-up button's menu does.
    connect(valueLabel_, &QAbstractButton::pressed, this, [this] {
        QMenu* menu = makeInstancesMenu(this, true);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(valueLabel_->mapToGlobal(QPoint(0, valueLabel_->height())));
    });

    slider_ = new Slider(this);
    slider_->setAccessibleName(menuText(variation_->title()));
    slider_->setShouldHandleEvents(false);
    slider_->setMinValue(variation_->minValue());
    slider_->setMaxValue(variation_->maxValue());
    std::vector<double> marks;
    for (const auto& instance : variation_->instances())
        marks.push_back(instance.value);
    slider_->setMarkers(std::move(marks));
    // Set before the row listens, so that it reports nothing.
    slider_->setStartValue(value_);
    slider_->setZeroFill(false);
    slider_->setKeyStep(variation_->keyStep());
    slider_->setChangedHandler([this](Slider& slider) {
        // A value chosen with the keys holds as a click's does.
        if (slider.isChangingByKey())
            confirmedValue_ = slider.value();
        setValue(slider.value());
    });
    // The row drives the slider: its presses reach the row.
    slider_->setAttribute(Qt::WA_TransparentForMouseEvents);

    minLabel_ = new Label(menuText(variation_->valueText(slider_->minValue())), Label::Variant::regular, this);
    maxLabel_ = new Label(menuText(variation_->valueText(slider_->maxValue())), Label::Variant::regular, this);
    minLabel_->setTextFormat(Qt::PlainText);
    maxLabel_->setTextFormat(Qt::PlainText);
    minLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    maxLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);

    previewsWrap_ = new QWidget(this);
    previewsWrap_->setAttribute(Qt::WA_TransparentForMouseEvents);
    makePreviews();
    updateTheme(theme_);
    hoverManager_.startTracking();
}

VariationView::~VariationView() = default;

Preferences& VariationView::preferences() const
{
    return preferences_ ? *preferences_ : Preferences::shared();
}

std::vector<double> VariationView::previewPositions(std::int64_t count, bool rightToLeft)
{
    std::vector<double> positions;
    const double d = std::max<std::int64_t>(1, count - 1);
    for (std::int64_t i = 0; i < count; ++i) {
        const double position = rightToLeft ? d - static_cast<double>(i) : static_cast<double>(i);
        positions.push_back(position / d);
    }
    return positions;
}

double VariationView::previewValue(double minValue, double maxValue, std::int64_t index, std::int64_t count)
{
    const double step = count >= 2 ? std::abs(maxValue - minValue) / static_cast<double>(count - 1) : 1;
    return minValue + step * static_cast<double>(index);
}

void VariationView::makePreviews()
{
    for (PreviewCellLight* preview : previews_)
        delete preview;
    previews_.clear();
    const std::int64_t count = std::max<std::int64_t>(0, variation_->previewCount());
    for (std::int64_t index = 0; index < count; ++index) {
        auto* preview = new PreviewCellLight(std::make_unique<EngineImageSource>(), previewsWrap_);
        preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        DisplayConfig config;
        config.content = DisplayContent::text("A");
        config.alignment = DisplayConfig::Alignment::center;
        config.pointSize = 28;
        config.theme = theme_;
        variation_->configure(config, previewValue(variation_->minValue(), variation_->maxValue(), index, count));
        preview->setFontItem(fontItem_);
        preview->configure(config, std::nullopt);
        previews_.push_back(preview);
    }
    layoutParts();
}

QSize VariationView::sizeHint() const
{
    const int previews = previews_.empty() ? 0 : previewTop + previewSide;
    return {400, previews + sliderHeight + endLabelHeight + rowBottomMargin};
}

QRect VariationView::indicatorRect() const
{
    // Centred on the slider, reaching the row's trailing edge.
    const QRect slider = slider_->QWidget::geometry();
    const int half = width() - slider.center().x();
    return QRect(slider.center().x() - half, 0, 2 * half, height());
}

void VariationView::layoutParts()
{
    const int w = width();
    const int previewsHeight = previews_.empty() ? 0 : previewTop + previewSide;
    // The slider takes 70 % of the row, 40 points from its trailing edge, and
    // leaves at least 100 points for the title.
    const int sliderWidth = std::max(0, std::min(static_cast<int>(w * 0.7), w - 40 - 100));
    const int sliderX = std::max(100, w - 40 - sliderWidth);
    const QRect slider(sliderX, previewsHeight, sliderWidth, sliderHeight);
    slider_->setGeometry(slider);
    const int headerWidth = std::max(0, slider.left() - 16);
    const int headerHeight = header_->sizeHint().height();
    header_->setGeometry(0, slider.center().y() - 2 - headerHeight, headerWidth, headerHeight);
    valueLabel_->setGeometry(0, header_->geometry().bottom() + 1, std::max(0, slider.left()),
                             valueLabel_->sizeHint().height());
    minLabel_->setGeometry(slider.left() + 2, slider.bottom() + 1, slider.width() / 2, endLabelHeight);
    maxLabel_->setGeometry(slider.center().x(), slider.bottom() + 1, slider.right() - 2 - slider.center().x(),
                           endLabelHeight);
    // The previews stand along the knob's travel (the track without half a
    // knob at each end), each over the slider position of its value: a click
    // on one chooses its value, not a mix with its neighbour's.
    const double travelLeft = slider.left() + SliderGeometry::endInset;
    const double travel = std::max(0.0, slider.width() - 2 * SliderGeometry::endInset);
    const int wrapLeft = static_cast<int>(std::floor(travelLeft)) - previewSide / 2;
    previewsWrap_->setGeometry(wrapLeft, previewTop, static_cast<int>(std::ceil(travel)) + previewSide + 1, previewSide);
    const auto positions = previewPositions(static_cast<std::int64_t>(previews_.size()),
                                            layoutDirection() == Qt::RightToLeft);
    const int cellWidth =
        previews_.empty()
            ? 0
            : std::min(previewSide, std::max(1, static_cast<int>(travel / static_cast<double>(previews_.size()))));
    for (std::size_t i = 0; i < previews_.size(); ++i) {
        const double centre = travelLeft + positions[i] * travel - wrapLeft;
        previews_[i]->setGeometry(static_cast<int>(std::round(centre - cellWidth / 2.0)), 0, cellWidth, previewSide);
    }
}

void VariationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
    hoverManager_.updateTrackingAreas();
}

QRect VariationView::hoverRect() const
{
    return indicatorRect().intersected(rect());
}

void VariationView::updateTheme(const DisplayTheme& theme)
{
    theme_ = theme;
    const Theme interface = Theme::forStyle(theme.style, theme.background);
    valueLabel_->setNormalColor(toQColor(interface.Action));
    slider_->setFillColor(toQColor(interface.Primary));
    for (PreviewCellLight* preview : previews_) {
        DisplayConfig config = preview->displayConfig();
        config.theme = theme;
        preview->configure(config, std::nullopt);
    }
    update();
}

void VariationView::setValue(double value)
{
    value_ = value;
    valueLabel_->setText(menuText(variation_->valueText(value)));
    if (onChange)
        onChange(value);
}

void VariationView::moveSlider(double value)
{
    slider_->setValue(value);
}

void VariationView::restoreConfirmed()
{
    moveSlider(confirmedValue_.value_or(initialValue_));
}

void VariationView::reset()
{
    confirmedValue_.reset();
    moveSlider(initialValue_);
}

void VariationView::hoverStateChanged(const HoverState& state)
{
    // A drag follows the pointer wherever it goes; the hover starts afresh
    // once it ends.
    if (isDragging_)
        return;
    if (state.hover) {
        if (!isHovering_) {
            isHovering_ = true;
            confirmedValue_ = value_;
        }
        return;
    }
    isHovering_ = false;
    isHoveringInRange_ = false;
    if (!isDragging_)
        slider_->endDrag();
    indicatorAlpha_ = 0;
    update();
    if (confirmedValue_)
        moveSlider(*confirmedValue_);
}

void VariationView::hoverMoved(QPointF position)
{
    if (isDragging_)
        return;
    if (!isHovering_) {
        // The drag that just ended confirmed its value; the pointer still
        // over the row previews afresh from there.
        if (!hoverManager_.state().hover)
            return;
        isHovering_ = true;
        confirmedValue_ = value_;
    }
    if (!isHoveringInRange_) {
        const QRectF area = QRectF(indicatorRect()).adjusted(16, 14, -16, -14).united(QRectF(slider_->QWidget::geometry()));
        if (!area.contains(position))
            return;
        isHoveringInRange_ = true;
    }
    if (!preferences().boolValue(Preferences::variationsPreviewOnHover()))
        return;
    const QRect indicator = indicatorRect();
    const double dl = position.x() - indicator.left();
    const double dr = indicator.right() - position.x();
    indicatorLeft_ = dl < dr;
    indicatorAlpha_ = std::max(0.0, indicatorFadeDistance - std::min(dl, dr)) / indicatorFadeDistance;
    update();
    const bool snap = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    slider_->updateWith(snap, position - slider_->QWidget::geometry().topLeft());
}

void VariationView::paintEvent(QPaintEvent*)
{
    if (indicatorAlpha_ <= 0)
        return;
    QPainter painter(this);
    QColor color = toQColor(Theme::forStyle(theme_.style, theme_.background).InterfacePressed);
    color.setAlphaF(color.alphaF() * indicatorAlpha_);
    const QRect indicator = indicatorRect();
    const int x = indicatorLeft_ ? indicator.left() : indicator.right();
    painter.fillRect(QRect(x, 0, 1, height()), color);
}

void VariationView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier)) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, event->position().toPoint(),
                                    event->globalPosition().toPoint());
        contextMenuEvent(&menuEvent);
        return;
    }
    // The pointer's hover, not the row's own: a drag that just ended left
    // the pointer over the slider, and a click at another point moves it.
    if (event->button() != Qt::LeftButton || !hoverManager_.state().hover || !isHoveringInRange_) {
        QWidget::mousePressEvent(event);
        return;
    }
    isDragging_ = true;
    const QPointF point = event->position() - slider_->QWidget::geometry().topLeft();
    slider_->beginDrag(point);
    slider_->updateWith(event->modifiers().testFlag(Qt::AltModifier), point);
    indicatorAlpha_ = 0;
    update();
}

void VariationView::mouseMoveEvent(QMouseEvent* event)
{
    if (isDragging_) {
        slider_->updateWith(event->modifiers().testFlag(Qt::AltModifier),
                            event->position() - slider_->QWidget::geometry().topLeft());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void VariationView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool dragged = isDragging_;
    if (dragged) {
        confirmedValue_ = value_;
        isHovering_ = false;
    }
    isDragging_ = false;
    slider_->endDrag();
    QWidget::mouseReleaseEvent(event);
}

std::optional<std::pair<std::string, std::string>> VariationView::currentCSS() const
{
    const auto css = variation_->css(variation_->valueText(value_), familyName_);
    if (!css.menuTitle || !css.text)
        return std::nullopt;
    return std::make_pair(*css.menuTitle, *css.text);
}

QMenu* VariationView::makeInstancesMenu(QWidget* parent, bool withCopyItem)
{
    auto* menu = new InstancesMenu(parent);
    // Each instance's tip names the faces that stand there.
    menu->setToolTipsVisible(true);
    if (const auto hint = variation_->automaticInstanceName()) {
        QAction* item = menu->addAction(menuText(*hint));
        item->setEnabled(false);
    }
    auto instances = variation_->instances();
    std::stable_sort(instances.begin(), instances.end(),
                     [](const auto& a, const auto& b) { return a.value < b.value; });
    for (const auto& instance : instances) {
        std::string suffix = variation_->valueText(instance.value);
        if (instance.value == initialValue_ && instances.size() >= 2)
            suffix += " \u2022";
        QAction* item = menu->addAction(withSuffix(menuText(instance.name), suffix));
        item->setData(instance.value);
        QStringList tips;
        for (const auto& name : instance.instances)
            tips << menuText(name);
        QCollator collator;
        collator.setNumericMode(true);
        std::sort(tips.begin(), tips.end(), collator);
        item->setToolTip(tips.join(uiText("list.separator", ", ", "Separator of list items")));
        connect(item, &QAction::triggered, this, [this, value = instance.value] { moveSlider(value); });
    }
    // A highlighted instance previews its value; anything else returns to
    // the confirmed one, and so does closing the menu (before a chosen
    // instance applies: its action is queued after the menu hides).
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
        bool isNumber = false;
        const double value = action->data().toDouble(&isNumber);
        if (action->data().isValid() && isNumber)
            moveSlider(value);
        else
            restoreConfirmed();
    });
    menu->onNoItem = [this] { restoreConfirmed(); };
    connect(menu, &QMenu::aboutToHide, this, [this] { restoreConfirmed(); });
    if (withCopyItem) {
        menu->addSeparator();
        QAction* copy = menu->addAction(uiText("detail.variation.copy", "Copy CSS", "Copy variation to CSS format"));
        if (auto css = currentCSS()) {
            copy->setText(withSuffix(copy->text(), css->first));
            connect(copy, &QAction::triggered, this,
                    [text = css->second] { QApplication::clipboard()->setText(QString::fromStdString(text)); });
        }
    }
    return menu;
}

QMenu* VariationView::makeContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* title = menu->addAction(toMenuText(variation_->subtitle().value_or(variation_->title())));
    title->setEnabled(false);
    menu->addSeparator();
    QAction* reset = menu->addAction(
        withSuffix(uiText("detail.variation.reset", "Reset", "Reset a single variation to its default value"),
                   variation_->valueText(initialValue_)));
    connect(reset, &QAction::triggered, this, [this] { this->reset(); });
    QAction* copy = menu->addAction(uiText("detail.variation.copy", "Copy CSS", "Copy variation to CSS format"));
    if (auto css = currentCSS()) {
        copy->setText(withSuffix(copy->text(), css->first));
        connect(copy, &QAction::triggered, this,
                [text = css->second] { QApplication::clipboard()->setText(QString::fromStdString(text)); });
    }
    menu->addSeparator();
    QMenu* instances = makeInstancesMenu(menu, false);
    instances->setTitle(uiText("detail.variations.instances", "Instances",
                               "Submenu title for context menu of variable named instances"));
    menu->addMenu(instances);
    return menu;
}

void VariationView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace glyphora
