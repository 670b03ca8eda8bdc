#pragma once
// The blocks of a text layout model stacked top to bottom, one TextBlockView
// each, following the model's changes. The detail pane's text tab hosts it;
// on its own it is the test window of the blocks.

#include "foundation/SimpleNotifier.h"
#include "preview/TextLayoutModel.h"

#include <QWidget>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace glyphora {

class TextBlockView;

class TextLayoutStackView : public QWidget {
    Q_OBJECT
public:
    explicit TextLayoutStackView(QWidget* parent = nullptr);

    void setModel(std::shared_ptr<TextLayoutModel> model, const PreviewColors& colors);
    const std::vector<TextBlockView*>& blockViews() const { return views_; }

private:
    void rebuild();
    void refresh();

    std::shared_ptr<TextLayoutModel> model_;
    PreviewColors colors_;
    std::shared_ptr<Subscription<TextLayoutModel::Change>> subscription_;
    QVBoxLayout* layout_;
    std::vector<TextBlockView*> views_;
};

} // namespace glyphora
