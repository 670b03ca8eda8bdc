#include "ui/inspector/qt/OptionsEditor.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/inspector/qt/EditorRowStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace glyphora {

OptionsEditor::OptionsEditor(const QString& name, const QStringList& options, int selection,
                             std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), name_(EditorRowStyle::makeName(name, this)), group_(new QButtonGroup(this)), selection_(selection),
      onSelect_(std::move(onSelect))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 4, 4);
    row->addWidget(name_);
    row->addSpacing(8);
    row->addStretch(1);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    row->addLayout(segments);
    group_->setExclusive(true);
    for (int index = 0; index < options.size(); ++index) {
        auto* button = new QToolButton(this);
        button->setText(options[index]);
        button->setCheckable(true);
        button->setAutoRaise(false);
        group_->addButton(button, index);
        segments->addWidget(button);
    }
    setSelection(selection);
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        if (index == selection_)
            return;
        selection_ = index;
        restyle();
        if (onSelect_)
            onSelect_(index);
    });
}

int OptionsEditor::segmentCount() const
{
    return static_cast<int>(group_->buttons().size());
}

QWidget* OptionsEditor::segment(int index) const
{
    return group_->button(index);
}

void OptionsEditor::setSelection(int index)
{
    selection_ = index;
    // An exclusive group cannot show no choice: lift exclusivity for a moment.
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons())
        button->setChecked(group_->id(button) == index);
    group_->setExclusive(true);
    restyle();
}

void OptionsEditor::paintEvent(QPaintEvent*)
{
    // The parts take the theme's colours as the row is painted: a theme
    // change repaints every widget, and setting an unchanged palette is free.
    restyle();
}

void OptionsEditor::restyle()
{
    EditorRowStyle::setTextColor(name_, EditorRowStyle::secondary());

    // The chosen segment is tinted with the action colour.
    const Theme& theme = Theme::current();
    const QColor action = toQColor(theme.LabelAction);
    const QColor onAction = toQColor(theme.LabelAction.isDark() ? SRGBColor{1, 1, 1, 1} : SRGBColor{0, 0, 0, 1});
    for (QAbstractButton* button : group_->buttons()) {
        QPalette palette = this->palette();
        if (button->isChecked()) {
            palette.setColor(QPalette::Button, action);
            palette.setColor(QPalette::ButtonText, onAction);
        } else {
            palette.setColor(QPalette::ButtonText, EditorRowStyle::primary());
        }
        button->setPalette(palette);
    }
}

} // namespace glyphora
