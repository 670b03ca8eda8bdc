#include "window/qt/CompareBar.h"

#include "ui/controls/qt/ColorButton.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QHBoxLayout>
#include <QStyle>

namespace glyphora {

namespace {

ColorButton* makeCompareButton(QWidget* parent)
{
    auto* button = new ColorButton(parent);
    button->setCheckable(true);
    button->setBordered(true);
    button->setRounded(true);
    button->setPadding({2, 8, 2, 8});
    return button;
}

} // namespace

CompareBar::CompareBar(QWidget* parent)
    : QWidget(parent), compareTitle_(makeCompareButton(this)), compareButton_(makeCompareButton(this)),
      closeButton_(new ColorButton(this))
{
    compareTitle_->setToolTip(uiText("tools.compare.choose", "Choose the font to compare with",
                                     "Tool tip of the compare bar's font name"));
    compareButton_->setText(uiText("tools.compare.show", "Compare", "Toggle that shows the compared font"));
    compareButton_->setToolTip(uiText("tools.compare.show.tooltip", "Show or hide the compared font",
                                      "Tool tip of the compare toggle"));
    closeButton_->setImage(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(14, 14).toImage(), true);
    closeButton_->setToolTip(uiText("tools.compare.stop", "Stop comparing", "Tool tip of the compare bar's close button"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(compareTitle_);
    layout->addWidget(compareButton_);
    layout->addWidget(closeButton_);

    // The title acts on press, as a menu button does.
    connect(compareTitle_, &QAbstractButton::pressed, this, [this] {
        compareTitle_->setChecked(compareItem_.has_value());
        if (onShowAlternatives)
            onShowAlternatives();
    });
    connect(compareButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (onToggleVisibility)
            onToggleVisibility(on);
    });
    connect(closeButton_, &QAbstractButton::clicked, this, [this] {
        // From a copy: stopping takes the bar away.
        if (auto stop = onStop)
            stop();
    });
}

void CompareBar::setCompareItem(std::optional<FontItem> item)
{
    compareItem_ = std::move(item);
    refreshForCompareItem();
}

void CompareBar::refreshForCompareItem()
{
    if (!compareItem_)
        return;
    const auto& cached = compareItem_->cached();
    // A font's name is shown as it is, never as markup.
    compareTitle_->setText(toQString(cached.localizedDisplayName.value_or(cached.displayName)));
    compareTitle_->setChecked(true);
    const QSignalBlocker quiet(compareButton_);
    compareButton_->setChecked(true);
}

} // namespace glyphora
