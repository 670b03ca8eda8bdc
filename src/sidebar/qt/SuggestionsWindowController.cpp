#include "sidebar/qt/SuggestionsWindowController.h"

#include "sidebar/SearchFieldRules.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/CastShadow.h"
#include "ui/controls/qt/Label.h"
#include "ui/theme/qt/Skinnable.h"
#include "ui/base/qt/UiText.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {
int listHeight() { return static_cast<int>(std::lround(suggestionsListSize.height)); }
} // namespace

SuggestionsWindowController::SuggestionsWindowController(QWidget* parent)
    : ContainerView(parent), list_(new SuggestionsController), accessoryContainer_(new ContainerView)
{
    setCornerRadius(contentCornerRadius);
    // The material of the panel: the popover's base colour of the theme in force.
    setColor(toQColor(Theme::current().PopoverBase));
    list_->emptyMessageLabel().setText(uiText("tools.search.tags.empty", "No tags found",
                                              "Empty message if search query did not result in any tags"));
    list_->setFixedSize(static_cast<int>(suggestionsListSize.width), listHeight());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(accessoryContainer_);
    layout->addWidget(list_);
    auto* accessoryLayout = new QVBoxLayout(accessoryContainer_);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    // The views behind repaint at every keystroke: the panel and its many
    // buttons stay as they are.
    setCoversBehind(true);
    hide();
    // The panel floats over the list: a shadow of its own, blurred once,
    // rather than an effect that blurs the panel again at every keystroke
    // in the field and every repaint of the list behind it.
    CastShadow::Look shadow;
    shadow.cornerRadius = contentCornerRadius;
    shadow_ = new CastShadow(*this, shadow);
    fitHeight();
}

void SuggestionsWindowController::setAccessoryView(QWidget* view)
{
    if (accessory_ && accessory_ != view)
        delete accessory_;
    accessory_ = view;
    if (view)
        accessoryContainer_->layout()->addWidget(view);
    fitHeight();
}

void SuggestionsWindowController::fitHeight()
{
    layout()->activate();
    const int accessoryHeight = accessory_ ? std::max({accessory_->sizeHint().height(), accessory_->minimumHeight(), 0}) : 0;
    accessoryContainer_->setFixedHeight(accessoryHeight);
    // As wide as the list, or as the accessory needs.
    const int accessoryWidth = accessory_ ? accessory_->sizeHint().width() : 0;
    resize(std::max(static_cast<int>(suggestionsListSize.width), accessoryWidth), listHeight() + accessoryHeight);
}

bool SuggestionsWindowController::event(QEvent* event)
{
    if (isThemeChange(event))
        setColor(toQColor(Theme::current().PopoverBase));
    return ContainerView::event(event);
}

void SuggestionsWindowController::showBelow(QWidget& field)
{
    QWidget* window = field.window();
    if (!window || window == &field)
        return;
    if (parentWidget() != window)
        setParent(window);
    const QPoint topLeft = field.mapTo(window, QPoint(0, 0));
    const bool startsOnLeft = field.layoutDirection() == Qt::LeftToRight;
    const Point origin =
        suggestionsWindowOrigin({{double(topLeft.x()), double(topLeft.y())}, {double(field.width()), double(field.height())}},
                                startsOnLeft);
    fitHeight();
    move(static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)));
    raise();
    show();
}

} // namespace glyphora
