#include "settings/qt/SettingsDivider.h"

#include "settings/qt/SettingsRow.h"

#include <QFrame>
#include <QVBoxLayout>

namespace glyphora::Settings {

Divider::Divider(bool collapseTopMargin, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, collapseTopMargin ? 0 : Row::standardSpacing, 0, Row::standardSpacing);
    line_ = new QFrame(this);
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line_);
}

} // namespace glyphora::Settings
