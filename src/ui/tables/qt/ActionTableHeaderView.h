#pragma once
// A group header that can carry an icon before its title and an action
// button after its texts (the family rows of a family table). The owner
// sets the action's title, the icon and the supplement from the row's data,
// and the button's handler, state and image. A header that is reused for
// another row shows no stale button or icon: clearing the action or the icon
// takes it off the header. Main thread only.

#include "ui/tables/qt/TableGroupView.h"

#include <QImage>

#include <optional>

class QLabel;

namespace glyphora {

class ColorButton;

class ActionTableHeaderView : public TableGroupView {
public:
    explicit ActionTableHeaderView(QWidget* parent = nullptr);

    // The button's title; none shows no button.
    const std::optional<QString>& action() const { return action_; }
    void setAction(const std::optional<QString>& action);
    // The image before the title; none shows no icon.
    const std::optional<QImage>& icon() const { return icon_; }
    void setIcon(const std::optional<QImage>& icon);

    // Made on first use; shown while there is an action.
    ColorButton* actionButton();
    QLabel* iconView();
    bool isActionShown() const;
    bool isIconShown() const;

    void applySkin() override;

protected:
    void layoutParts() override;

private:
    std::optional<QString> action_;
    std::optional<QImage> icon_;
    ColorButton* actionButton_ = nullptr;
    QLabel* iconView_ = nullptr;
};

} // namespace glyphora
