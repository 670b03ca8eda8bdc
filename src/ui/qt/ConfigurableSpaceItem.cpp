#include "ui/qt/ConfigurableSpaceItem.h"

namespace glyphora {

ConfigurableSpaceItem::ConfigurableSpaceItem(const QString& identifier, QWidget* parent) : QWidget(parent)
{
    setObjectName(identifier);
    setMinimumWidth(1);
    setMaximumWidth(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    resize(1, 1);
}

void ConfigurableSpaceItem::setMinWidth(int width)
{
    setMinimumWidth(width);
    updateGeometry();
}

void ConfigurableSpaceItem::setMaxWidth(int width)
{
    setMaximumWidth(width);
    updateGeometry();
}

QSize ConfigurableSpaceItem::sizeHint() const
{
    return {minimumWidth(), 1};
}

} // namespace glyphora
