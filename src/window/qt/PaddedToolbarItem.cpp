#include "window/qt/PaddedToolbarItem.h"

#include "ui/qt/QtConversions.h"

#include <QHBoxLayout>

namespace glyphora {

PaddedToolbarItem::PaddedToolbarItem(QWidget* content, const std::string& identifier, QWidget* parent)
    : QWidget(parent), content_(content), identifier_(identifier)
{
    setObjectName(toQString(identifier));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(content_);
    // The content keeps its width; only the paddings squeeze it.
    QSizePolicy policy = content_->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Fixed);
    content_->setSizePolicy(policy);
    applyPadding();
}

void PaddedToolbarItem::setTop(double value)
{
    top_ = value;
    applyPadding();
}

void PaddedToolbarItem::setBottom(double value)
{
    bottom_ = value;
    applyPadding();
}

void PaddedToolbarItem::setLeading(double value)
{
    leading_ = value;
    applyPadding();
}

void PaddedToolbarItem::setTrailing(double value)
{
    trailing_ = value;
    applyPadding();
}

void PaddedToolbarItem::applyPadding()
{
    // Layout margins are logical: Qt swaps left and right in a right-to-left layout.
    layout()->setContentsMargins(qRound(leading_), qRound(top_), qRound(-trailing_), qRound(-bottom_));
}

void PaddedToolbarItem::applySkin(const Theme& theme)
{
    if (auto* skinnable = dynamic_cast<Skinnable*>(content_))
        skinnable->applySkin(theme);
}

} // namespace glyphora
