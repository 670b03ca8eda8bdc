#pragma once
// The title of the main window's title strip: the top screen's title, or a
// drop message while something is dragged. A title beginning with "#" names a
// tag: the tag icon shows beside the rest of the text. Every change makes a
// new label that slides in (from 20 px below on a push, from above on a pop,
// in place for `none`) and fades in while the old one leaves the other way
// and is removed; 0.4 s, no time under reduced motion. The label is centred
// at a window x its owner gives (the middle of the content beside the
// sidebar), kept inside the item when space is short, and shrinks its font
// from 14 to 10 px and then truncates in the middle. While the window is not
// active the title shows in the theme's ActionDisabled colour.
// Main thread only.

#include "ui/theme/ImageResource.h"
#include "ui/controls/qt/Label.h"
#include "ui/theme/qt/Skinnable.h"
#include "navigation/Routable.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace glyphora {

class Animator;

class TitleItem final : public QWidget, public Skinnable {
public:
    static constexpr const char* identifier = "titleItem";
    // The largest and smallest font size of the title, in pixels.
    static constexpr double maxSize = 14;
    static constexpr double minSize = 10;

    explicit TitleItem(QWidget* parent = nullptr);
    ~TitleItem() override;

    void setTitle(const QString& title, RouteTransition transition);

    bool isActive() const { return isActive_; }
    // Whether the window is the active one; takes effect at updateAppearance().
    void setActive(bool active) { isActive_ = active; }
    // Colours the label (Action, or ActionDisabled when inactive) and the icon
    // (LabelAction) from the theme.
    void updateAppearance(const Theme& theme);
    void applySkin(const Theme& theme) override { updateAppearance(theme); }

    // Centres the label at the window x `x`.
    void updateCenterConstraint(double x);
    // The label's horizontal offset from the item's middle: negative moves it
    // towards the left in a left-to-right layout, towards the right in a
    // right-to-left one.
    double centerConstant() const { return centerConstant_; }

    Label* titleLabel() const { return current_.label; }
    QLabel* titleImage() const { return current_.image; }
    const std::optional<ImageResource>& titleIcon() const { return titleIcon_; }
    // The full text of the current title (the label may show it truncated).
    const QString& titleText() const { return currentText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Shown {
        QPointer<Label> label;
        QPointer<QLabel> image;
        QString text;
        double verticalOffset = 0;
    };
    void layoutShown(Shown& shown);
    static void setShownOpacity(const Shown& shown, double opacity);
    static void removeShown(Shown& shown);

    bool isActive_ = true;
    std::optional<ImageResource> titleIcon_;
    QString currentText_;
    double centerConstant_ = 0;
    Shown current_;
    Shown leaving_;
    Animator* animator_;
};

} // namespace glyphora
