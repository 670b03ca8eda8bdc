#pragma once
// The width of the toolbar's search field follows what it holds: 100 while
// it is empty and not being edited, 320 while it is edited or filters the
// list, 640 when it filters by a text wider than 260 (SearchModel::width).
// That width is what the field asks its layout for and the most it takes;
// when the toolbar lacks room the layout narrows it, never below 100.
// Each change slides over 0.4 s, at once under reduced motion.
// Main thread only.

#include <QObject>
#include <QPointer>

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

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void apply(double width);

    QPointer<TokenSearchField> field_;
    QPointer<QObject> watched_;
    std::weak_ptr<SearchModel> model_;
    QPointer<QVariantAnimation> animation_;
    double target_ = 0;
};

} // namespace glyphora
