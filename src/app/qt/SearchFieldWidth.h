#pragma once
// The width of the toolbar's search field follows what it holds: 100 while
// it is empty and not being edited, 320 while it is edited or filters the
// list, 640 when it filters by a text wider than 260 (SearchModel::width).
// That width is what the field asks its layout for and the most it takes;
// when the toolbar lacks room the layout narrows it, never below 100.
// Each change slides over 0.4 s, at once under reduced motion. While it
// slides, the layout holds the wider of the two widths for the field (the
// toolbar is laid out once, as a slide starts to widen the field or as one
// that narrows it ends) and each frame sets the field's own geometry alone,
// its outer edge where the layout puts it: the controls beside it stay.
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class QVariantAnimation;

namespace glyphora {

class SearchModel;
class TokenSearchField;

class SearchFieldWidth : public QObject {
public:
    // Follows the field's focus and text; the owner calls update() for
    // changes the field does not see (the filter bar's).
    SearchFieldWidth(TokenSearchField& field, std::shared_ptr<SearchModel> model);
    ~SearchFieldWidth() override;

    // The width for the field's present state.
    double targetWidth() const;
    // Slides the field to targetWidth() when it differs from where the
    // field is going.
    void update();
    // Lays the field out from then on, in the box layout of its parent that
    // holds it (call once it is there); without this each frame lays the
    // field's parent out.
    void followLayout();

private:
    class FieldItem;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The width the layout holds for the field.
    void reserve(double width);
    // The field's own geometry at the slide's width in the place the layout
    // gives it: now, on the loop's next turn, or again at the width placed.
    void place();
    void placeSoon();
    void stand();

    QPointer<TokenSearchField> field_;
    QPointer<QObject> watched_;
    std::weak_ptr<SearchModel> model_;
    QPointer<QVariantAnimation> animation_;
    FieldItem* item_ = nullptr;
    double target_ = 0;
    // The slide's width now, the width the field was given last, and the
    // place the layout gives the field.
    double shown_ = 0;
    double placed_ = 0;
    QRect slot_;
    bool placing_ = false;
};

} // namespace glyphora
