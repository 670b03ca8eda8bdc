#pragma once
// The toolbar's compare bar: the name of the font the previews are compared
// with (pressing it asks for other fonts to compare with), a toggle that
// shows or hides that font in the previews, and a button that ends
// comparing. Main thread only.

#include "library/FontItem.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace glyphora {

class ColorButton;

class CompareBar : public QWidget {
    Q_OBJECT

public:
    explicit CompareBar(QWidget* parent = nullptr);

    const std::optional<FontItem>& compareItem() const { return compareItem_; }
    // Stores the font and shows it (refreshForCompareItem()).
    void setCompareItem(std::optional<FontItem> item);
    // With a font: its name on the title, title and toggle on. Without one
    // nothing changes.
    void refreshForCompareItem();

    ColorButton* compareTitle() const { return compareTitle_; }
    ColorButton* compareButton() const { return compareButton_; }
    ColorButton* closeButton() const { return closeButton_; }

    // The title was pressed: offer other fonts to compare with.
    std::function<void()> onShowAlternatives;
    // The toggle's new state: the compared font shown or not.
    std::function<void(bool visible)> onToggleVisibility;
    std::function<void()> onStop;

private:
    std::optional<FontItem> compareItem_;
    ColorButton* compareTitle_;
    ColorButton* compareButton_;
    ColorButton* closeButton_;
};

} // namespace glyphora
