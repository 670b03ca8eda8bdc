#pragma once
// A menu row with a long, wrapping explanation in the secondary text colour
// (under an action of the font context menu, for example). It can run a
// closure on mouse-up instead of the row's action: the closure answering
// true closes the menu, false keeps it open. Hosted by a QWidgetAction
// (makeAction). Main thread.

#include <QWidget>

#include <functional>

class QLabel;
class QWidgetAction;

namespace glyphora {

class MenuItemView final : public QWidget {
public:
    struct FontSize {
        enum class Kind { points, standard, small };
        Kind kind = Kind::standard;
        double size = 0; // for points

        static FontSize points(double size) { return {Kind::points, size}; }
        static FontSize standard() { return {}; }
        // 2 points below the menu font.
        static FontSize small() { return {Kind::small, 0}; }
    };

    // maxLines 0: no limit. The text is at least minWidth wide.
    MenuItemView(const QString& title, FontSize fontSize, bool wraps, int maxLines, double minWidth);

    // Run on mouse-up instead of the row's action; true closes the menu.
    std::function<bool()> action;

    QLabel* textField() const { return textField_; }
    double minWidth() const { return minWidth_; }
    // Made on first use: a one-line text at the trailing edge (a key's symbol).
    QLabel* trailingLabel();
    // As wide as the menu that shows it, at least.
    void updateWidth();

    // A widget action showing this view; the action owns it.
    QWidgetAction* makeAction(QObject* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* textField_ = nullptr;
    QLabel* trailingLabel_ = nullptr;
    double minWidth_ = 0;
};

} // namespace glyphora
