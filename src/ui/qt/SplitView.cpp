#include "ui/qt/SplitView.h"

#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"

#include <QVBoxLayout>

#include <cmath>

namespace glyphora {

namespace {

// A pane width for Qt, which lays out in whole pixels.
int pixels(double width)
{
    return static_cast<int>(std::clamp(width, 0.0, double(QWIDGETSIZE_MAX)));
}

} // namespace

SplitView::SplitView(QWidget* sidebarContent, QWidget* content, const SidebarSplitSettings& settings,
                     NotificationCenter& center, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), sidebar_(new QWidget), settings_(settings), center_(center)
{
    setObjectName(QStringLiteral("splitView"));
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    auto* layout = new QVBoxLayout(sidebar_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sidebarContent);
    // The splitter lets a drag go down to the pane's minimum width, which
    // otherwise comes from its content: any width down to 1 (and 0, closed)
    // reaches onSplitterMoved, which applies the sidebar's own limits.
    sidebar_->setMinimumWidth(1);
    addWidget(sidebar_);
    addWidget(content);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setCollapsible(0, true);
    setCollapsible(1, false);
    setHandleWidth(1);
    setOpaqueResize(true);
    applyTheme();

    sidebarUserSize_ = settings_.userSize();
    sidebarWidth_ = std::floor(std::max(settings_.initialWidth, 0.0));
    setSizes({pixels(sidebarWidth_), QWIDGETSIZE_MAX / 2});
    connect(this, &QSplitter::splitterMoved, this, [this] { onSplitterMoved(); });

    namespace N = SplitViewNotifications;
    if (sidebarWidth_ > 0) {
        post(N::sidebarWillReveal);
        post(N::sidebarWillExpand);
        post(N::sidebarDidExpand);
    } else {
        post(N::sidebarWillCollapse);
        post(N::sidebarDidCollapse);
    }
}

void SplitView::applyTheme()
{
    const Theme& theme = Theme::current();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(theme.Base));
    setPalette(palette);
    setAutoFillBackground(true);
    // The handle is the thin line between the panes.
    setStyleSheet(QStringLiteral("QSplitter#splitView::handle { background: %1; }")
                      .arg(toQColor(theme.Interface).name(QColor::HexArgb)));
}

void SplitView::post(const char* name, UserInfo userInfo)
{
    center_.post(name, this, std::move(userInfo));
}

void SplitView::expandSidebar(std::optional<double> width)
{
    setSidebarWidth(width.value_or(sidebarUserSize_));
}

void SplitView::setSidebarWidth(double width)
{
    namespace N = SplitViewNotifications;
    const double target = std::isnan(width) ? 0 : std::floor(std::max(width, 0.0));
    if (target > 0) {
        if (sidebarWidth_ == 0)
            post(N::sidebarWillReveal);
        post(N::sidebarWillExpand);
    } else {
        post(N::sidebarWillCollapse);
    }
    if (target != sidebarWidth_) {
        const QList<int> current = sizes();
        const int total = current.size() == 2 ? current[0] + current[1] : 0;
        sidebarWidth_ = target;
        // Before the first layout the content takes whatever is left later.
        setSizes({pixels(target), total > 0 ? std::max(total - pixels(target), 1) : QWIDGETSIZE_MAX / 2});
    }
    post(target > 0 ? N::sidebarDidExpand : N::sidebarDidCollapse);
}

void SplitView::onSplitterMoved()
{
    const QList<int> current = sizes();
    if (current.isEmpty())
        return;
    const double dragged = current[0];
    if (dragged <= settings_.collapseThreshold) {
        if (sidebarWidth_ != 0)
            setSidebarWidth(0);
        else if (current[0] != 0)
            setSizes({0, current[0] + current.value(1)});
        return;
    }
    const double width = settings_.clampedWidth(dragged);
    if (sidebarWidth_ == 0) {
        setSidebarWidth(width);
    } else {
        sidebarWidth_ = width;
        if (pixels(width) != current[0])
            setSizes({pixels(width), current[0] + current.value(1) - pixels(width)});
    }
    sidebarUserSize_ = std::floor(width);
    post(SplitViewNotifications::setUserSidebarSize, {{SplitViewNotifications::sizeKey, sidebarUserSize_}});
}

} // namespace glyphora
