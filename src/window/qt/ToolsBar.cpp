#include "window/qt/ToolsBar.h"

#include "ui/frames/qt/CollapseView.h"

#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/ContainerCountButton.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/gestures/qt/MagnificationGestureFilter.h"
#include "ui/panels/qt/SizeSliderController.h"
#include "ui/base/qt/UiText.h"
#include "window/qt/CompareBar.h"

#include <QInputEvent>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>

#include <algorithm>
#include <map>
#include <vector>

namespace glyphora {

namespace {

// A button image: the desktop icon theme's symbol of that name when the
// theme has one, else the program's own icon. Both are shapes the button tints.
QImage toolbarImage(const QString& themeName, const ImageResource& own, qreal pixelRatio)
{
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) {
        const QPixmap themed = QIcon::fromTheme(themeName).pixmap(QSize(16, 16), pixelRatio);
        if (!themed.isNull())
            return themed.toImage();
    }
    return ImageResourceCache::shared().resource(own).base;
}

} // namespace

class ToolsBar::SliderDelegate final : public SizeSliderDelegate {
public:
    explicit SliderDelegate(ToolsController& tools) : tools_(tools) {}
    void sizeChanged(double size) override { tools_.setPointSize(size); }
    void trackingChanged(double tracking) override { tools_.setTracking(tracking); }

private:
    ToolsController& tools_;
};

ToolsBar::ToolsBar(Preferences& prefs, QWidget* parent)
    : QWidget(parent), tools_(std::make_unique<ToolsController>(prefs)),
      sliderDelegate_(std::make_unique<SliderDelegate>(*tools_)), sidebarButton_(new ColorButton(this)),
      viewButton_(new ColorButton(this)), previewToggle_(new ColorButton(this)),
      viewOptionsButton_(new ColorButton(this)), compareBar_(new CompareBar(this)), sliders_(new SizeSliderController(prefs, this)),
      quickCollectionToggle_(new ContainerCountButton(this))
{
    sidebarButton_->setCheckable(true);
    sidebarButton_->setChecked(true);
    sidebarButton_->setImage(
        toolbarImage(QStringLiteral("sidebar-show-symbolic"), ImageResource::sidebarTemplate, devicePixelRatioF()),
        true);
    sidebarButton_->setToolTip(uiText("tools.sidebar.tooltip", "Show or hide the sidebar", "Tool tip of the sidebar button"));
    viewButton_->setToolTip(uiText("tools.view.tooltip", "Switch between grid and list", "Tool tip of the view button"));
    previewToggle_->setCheckable(true);
    previewToggle_->setImage(toolbarImage({}, ImageResource::symbolPreview, devicePixelRatioF()), true);
    previewToggle_->setToolTip(uiText("tools.preview.tooltip", "Adjust Preview...", "Toggle preview input tooltip"));
    viewOptionsButton_->setImage(
        toolbarImage(QStringLiteral("view-more-symbolic"), ImageResource::symbolPreview, devicePixelRatioF()), true);
    viewOptionsButton_->setToolTip(uiText("tools.viewOptions.tooltip", "View options", "Tool tip of the view options button"));
    viewOptionsButton_->hide();
    // Closed and out of the row until fonts are compared.
    compareCollapse_ = new CollapseView(compareBar_, this);
    compareCollapse_->setObjectName(QStringLiteral("compareCollapse"));
    compareCollapse_->hide();
    connect(compareCollapse_, &CollapseView::settled, this, [this] {
        if (compareCollapse_->collapsedHeight() == 0)
            compareCollapse_->hide();
    });
    quickCollectionToggle_->setObjectName(QStringLiteral("quickCollectionToggle"));
    quickCollectionToggle_->setCheckable(true);
    // The Quick Collection's own icon, as its sidebar row shows it.
    quickCollectionToggle_->setImage(ImageResourceCache::load(ImageResource{"collectionSmallTemplate"}), true);
    quickCollectionToggle_->setToolTip(
        uiText("tools.quickCollection.tooltip", "Show or hide the Quick Collection", "Tool tip of the Quick Collection toggle"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 0, 7, 0);
    layout->setSpacing(7);
    layout->addWidget(sidebarButton_);
    layout->addWidget(viewButton_);
    layout->addWidget(previewToggle_);
    layout->addWidget(viewOptionsButton_);
    layout->addStretch(1);
    layout->addWidget(compareCollapse_, 0, Qt::AlignVCenter);
    layout->addWidget(sliders_);
    layout->addWidget(quickCollectionToggle_);
    // The keyboard reaches every control with Tab; a click leaves the focus
    // where it was (on the fonts), as the controls act on what has it. (The
    // search field, added later, takes the focus on a click.)
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::ClickFocus)
            control->setFocusPolicy(Qt::TabFocus);

    connect(sidebarButton_, &QAbstractButton::clicked, this, [this] {
        // The split view answers through its notifications, which set the state.
        sidebarButton_->setChecked(!sidebarButton_->isChecked());
        if (onToggleSidebar)
            onToggleSidebar();
    });
    connect(quickCollectionToggle_, &QAbstractButton::clicked, this, [this] {
        // The content answers whether the Quick Collection shows, which sets the state.
        quickCollectionToggle_->setChecked(!quickCollectionToggle_->isChecked());
        if (onToggleQuickCollection)
            onToggleQuickCollection();
    });
    // A menu button: it opens on press.
    connect(viewOptionsButton_, &QAbstractButton::pressed, this, [this] {
        if (onViewOptions)
            onViewOptions(*viewOptionsButton_);
    });
    connect(previewToggle_, &QAbstractButton::clicked, this, [this] {
        if (onPreviewOptions)
            onPreviewOptions();
    });
    compareBar_->onShowAlternatives = [this] {
        if (onShowAlternatives)
            onShowAlternatives();
    };
    compareBar_->onToggleVisibility = [this](bool visible) { tools_->setCompareVisible(visible); };
    compareBar_->onStop = [this] { tools_->stopComparing(); };
    sliders_->setDelegate(sliderDelegate_.get());

    tools_->setControls(this);
    tools_->refreshForDelegate(nullptr);
    orderTabChain();
}

void ToolsBar::orderTabChain()
{
    // The row's order, the search field last; a compound control (the
    // sliders, the compare bar) keeps its own order inside.
    std::map<const QWidget*, int> chain;
    int position = 0;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain())
        chain[widget] = position++;
    std::vector<QWidget*> order;
    for (int item = 0; item < layout()->count(); ++item) {
        QWidget* widget = layout()->itemAt(item)->widget();
        if (!widget)
            continue;
        std::vector<QWidget*> group;
        for (QWidget* child : widget->findChildren<QWidget*>())
            if (child->focusPolicy() != Qt::NoFocus && !child->isWindow())
                group.push_back(child);
        std::stable_sort(group.begin(), group.end(),
                         [&](const QWidget* a, const QWidget* b) { return chain[a] < chain[b]; });
        if (widget->focusPolicy() != Qt::NoFocus)
            group.insert(group.begin(), widget);
        order.insert(order.end(), group.begin(), group.end());
    }
    for (std::size_t next = 1; next < order.size(); ++next)
        QWidget::setTabOrder(order[next - 1], order[next]);
}

ToolsBar::~ToolsBar()
{
    tools_->setControls(nullptr);
    sliders_->setDelegate(nullptr);
}

void ToolsBar::setSearchField(QWidget* field)
{
    searchField_ = field;
    if (!searchField_)
        return;
    searchField_->setEnabled(searchEnabled_);
    if (auto* row = qobject_cast<QBoxLayout*>(layout()))
        row->addWidget(searchField_);
    orderTabChain();
}

void ToolsBar::setDropTarget(QWidget* target)
{
    dropTarget_ = target;
    auto* row = qobject_cast<QBoxLayout*>(layout());
    if (!dropTarget_ || !row)
        return;
    const int search = searchField_ ? row->indexOf(searchField_) : -1;
    row->insertWidget(search >= 0 ? search : row->count(), dropTarget_);
    orderTabChain();
}

bool ToolsBar::handleMagnification(QInputEvent& event)
{
    return MagnificationGestureFilter::feed(tools_->magnificationGesture(), event);
}

Magnifyable& ToolsBar::sliderZoom()
{
    return *sliders_;
}

void ToolsBar::applyTheme()
{
    sliders_->applyTheme();
    for (QWidget* widget : {static_cast<QWidget*>(sidebarButton_), static_cast<QWidget*>(viewButton_),
                            static_cast<QWidget*>(previewToggle_), static_cast<QWidget*>(compareBar_),
                            static_cast<QWidget*>(quickCollectionToggle_)})
        widget->update();
}

void ToolsBar::setSearchEnabled(bool enabled)
{
    searchEnabled_ = enabled;
    if (searchField_)
        searchField_->setEnabled(enabled);
}

void ToolsBar::setQuickCollectionShown(bool shown)
{
    quickCollectionToggle_->setChecked(shown);
}

void ToolsBar::setViewToggle(const std::string& image, const std::optional<std::string>& alternateAction)
{
    viewImage_ = image;
    // The program's own icon of that name, else a style icon.
    QImage picture = imageForName ? imageForName(image) : ImageResourceCache::load(ImageResource{image});
    if (picture.isNull())
        picture = style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(16, 16).toImage();
    viewButton_->setImage(picture, true);

    disconnect(viewConnection_);
    auto fire = [this] {
        if (onView)
            onView();
    };
    // With an alternate action the button waits for the release, so that a
    // long press can reach the alternate one instead.
    if (alternateAction) {
        viewConnection_ = connect(viewButton_, &QAbstractButton::clicked, this, fire);
        viewButton_->alternateAction = [this, action = *alternateAction] {
            if (onViewAlternate)
                onViewAlternate(action);
        };
    } else {
        viewConnection_ = connect(viewButton_, &QAbstractButton::pressed, this, fire);
        viewButton_->alternateAction = nullptr;
    }
}

void ToolsBar::setSidebarShown(bool shown) { sidebarButton_->setChecked(shown); }

void ToolsBar::setViewOptionsShown(bool shown) { viewOptionsButton_->setVisible(shown); }

QWidget* ToolsBar::viewOptionsButton() const { return viewOptionsButton_; }

void ToolsBar::setCompareItem(const std::optional<FontItem>& item)
{
    compareBar_->setCompareItem(item);
    if (item) {
        compareBar_->show();
        compareBar_->adjustSize();
        compareCollapse_->show();
        compareCollapse_->animate(compareBar_->sizeHint().height(), 1);
    } else if (compareCollapse_->isVisible()) {
        compareCollapse_->animate(0, 0);
    }
}

} // namespace glyphora
