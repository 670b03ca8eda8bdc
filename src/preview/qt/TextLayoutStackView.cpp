#include "preview/qt/TextLayoutStackView.h"

#include "preview/qt/TextBlockView.h"

#include <QVBoxLayout>

namespace glyphora {

TextLayoutStackView::TextLayoutStackView(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(32, 16, 32, 16);
    layout_->setSpacing(16);
}

void TextLayoutStackView::setModel(std::shared_ptr<TextLayoutModel> model, const PreviewColors& colors)
{
    model_ = std::move(model);
    colors_ = colors;
    subscription_ = model_->notifier().subscribe([this](const TextLayoutModel::Change& change) {
        if (change == TextLayoutModel::Change::structure || change == TextLayoutModel::Change::layout)
            rebuild();
        else
            refresh();
    });
    rebuild();
}

void TextLayoutStackView::rebuild()
{
    for (TextBlockView* view : views_)
        delete view;
    views_.clear();
    while (layout_->count() > 0)
        delete layout_->takeAt(0);
    for (const auto& block : model_->blocks) {
        auto* view = new TextBlockView(this);
        view->setRenderer(block->makeRenderer(colors_));
        layout_->addWidget(view);
        views_.push_back(view);
    }
    layout_->addStretch(1);
}

void TextLayoutStackView::refresh()
{
    for (size_t i = 0; i < views_.size() && i < model_->blocks.size(); ++i)
        views_[i]->setRenderer(model_->blocks[i]->makeRenderer(colors_));
}

} // namespace glyphora
