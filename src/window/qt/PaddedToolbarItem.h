#pragma once
// A title strip item that wraps any widget and insets it by four paddings
// that can change later: positive top and leading, negative bottom and
// trailing values shrink the content inside the item (the signs of edge
// constraints between the content and the item). Disabling the item
// disables its content; a theme reaches the content when it is Skinnable.
// Main thread only.

#include "ui/qt/Skinnable.h"

#include <QWidget>

#include <string>

namespace glyphora {

class PaddedToolbarItem final : public QWidget, public Skinnable {
public:
    // Takes the content as its child.
    PaddedToolbarItem(QWidget* content, const std::string& identifier, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    const std::string& identifier() const { return identifier_; }

    double top() const { return top_; }
    double bottom() const { return bottom_; }
    double leading() const { return leading_; }
    double trailing() const { return trailing_; }
    void setTop(double value);
    void setBottom(double value);
    void setLeading(double value);
    void setTrailing(double value);

    void applySkin(const Theme& theme) override;

private:
    void applyPadding();

    QWidget* content_;
    std::string identifier_;
    double top_ = 0;
    double bottom_ = 0;
    double leading_ = 0;
    double trailing_ = 0;
};

} // namespace glyphora
