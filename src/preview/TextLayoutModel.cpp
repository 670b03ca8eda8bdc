#include "preview/TextLayoutModel.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

TextLayoutModel::TextLayoutModel(const TextLayout& layout, Font font, DisplayConfig config, TextLayoutSaver& storage,
                                 bool shouldAutoSave)
    : layout_(layout), storage_(&storage), shouldAutoSave_(shouldAutoSave), font_(std::move(font)),
      config_(std::move(config))
{
    for (const auto& block : layout_.blocks)
        blocks.push_back(std::make_shared<Block>(block, font_, config_));
}

std::shared_ptr<TextLayoutModel> TextLayoutModel::make(const TextLayout& layout, Font font, DisplayConfig config,
                                                       TextLayoutSaver& storage, bool shouldAutoSave)
{
    std::shared_ptr<TextLayoutModel> model(
        new TextLayoutModel(layout, std::move(font), std::move(config), storage, shouldAutoSave));
    return model;
}

TextRenderer TextLayoutModel::Block::makeRenderer(const PreviewColors& theme) const
{
    TextRenderer renderer;
    renderer.fontItem = font.displayFont;
    renderer.block = block;
    if (renderer.block.content.empty())
        renderer.block.content.assign(1, ' ');
    renderer.displayOptions = config.options;
    renderer.fontFeatures = config.features;
    renderer.fontVariations = config.variations;
    renderer.fontPalette = config.palette;
    renderer.missingGlyphs = DisplayConfig::MissingGlyphs::thinCascade;
    renderer.color = theme.previewTypography;
    renderer.missingColor = theme.previewMissing;
    renderer.baselineColor = theme.secondary;
    renderer.xHeightColor = theme.primary;
    renderer.padding = 32;
    return renderer;
}

double TextLayoutModel::scaled(double value, double factor, double precision)
{
    // std::round rounds halves away from zero; -0 is stored as 0.
    double result = std::round(value * factor * precision) / precision;
    return result == 0 ? 0.0 : result;
}

Magnifier& TextLayoutModel::sizeMagnifier()
{
    if (!sizeMagnifier_) {
        sizeMagnifier_ = std::make_unique<Magnifier>(0.5, 2.0, Magnifier::Scaling::logarithmic(0.4));
        attachHandlers();
    }
    return *sizeMagnifier_;
}

Magnifier& TextLayoutModel::lineHeightMagnifier()
{
    if (!lineHeightMagnifier_) {
        lineHeightMagnifier_ = std::make_unique<Magnifier>(0.5, 1.6, Magnifier::Scaling::linear(0.3));
        attachHandlers();
    }
    return *lineHeightMagnifier_;
}

void TextLayoutModel::attachHandlers()
{
    // The magnifiers live inside the model, so their handlers never outlive it.
    if (sizeMagnifier_)
        sizeMagnifier_->setOnChange([this](double v) { rescaleSizes(v); });
    if (lineHeightMagnifier_)
        lineHeightMagnifier_->setOnChange([this](double v) { rescaleLineHeights(v); });
}

void TextLayoutModel::rescaleSizes(double factor)
{
    for (auto& block : blocks) {
        block->block.size = scaled(block->committedBlock.size, factor, 10);
        block->block.firstLineIndent = scaled(block->committedBlock.firstLineIndent, factor, 100);
    }
    post(Change::appearance);
}

void TextLayoutModel::rescaleLineHeights(double factor)
{
    for (auto& block : blocks) {
        block->block.lineHeight = scaled(block->committedBlock.lineHeight, factor, 100);
        block->block.paragraphSpacing = scaled(block->committedBlock.paragraphSpacing, factor, 100);
    }
    post(Change::appearance);
}

void TextLayoutModel::resetMagnifier(Magnifier& magnifier, double value)
{
    magnifier.setOnChange(nullptr);
    magnifier.setRawValue(std::min(std::max(value, magnifier.minValue()), magnifier.maxValue()));
    attachHandlers();
}

void TextLayoutModel::setConfig(const DisplayConfig& config)
{
    config_ = config;
    for (auto& block : blocks)
        block->config = config;
    post(Change::appearance);
}

void TextLayoutModel::setLayout(const TextLayout& layout)
{
    layout_ = layout;
    resetMagnifier(sizeMagnifier(), 1.0);
    resetMagnifier(lineHeightMagnifier(), 1.0);
    blocks.clear();
    for (const auto& block : layout_.blocks)
        blocks.push_back(std::make_shared<Block>(block, font_, config_));
    post(Change::layout);
}

void TextLayoutModel::setFont(const Font& font, const std::vector<BlockPtr>& targets)
{
    for (const auto& block : targets)
        block->font = font;
    post(Change::appearance);
}

void TextLayoutModel::insert(const std::vector<BlockPtr>& newBlocks, const BlockPtr& after)
{
    size_t index = blocks.size();
    if (after) {
        auto it = std::find(blocks.begin(), blocks.end(), after);
        if (it == blocks.end())
            throw Error<ModelError>(ModelError::blockNotFound);
        index = static_cast<size_t>(it - blocks.begin()) + 1;
    }
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(index), newBlocks.begin(), newBlocks.end());
    finishEdit(Change::structure);
}

void TextLayoutModel::finishEdit(Change change)
{
    commit();
    std::exception_ptr failure;
    if (shouldAutoSave_) {
        try {
            save();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The model did change: listeners hear of it whether or not it was stored.
    post(change);
    if (failure)
        std::rethrow_exception(failure);
}

std::shared_ptr<TextLayoutModel> TextLayoutModel::duplicate(std::optional<bool> autoSave, bool commitCopy) const
{
    auto copy = make(layout_, font_, config_, *storage_, autoSave.value_or(shouldAutoSave_));
    copy->blocks.clear();
    for (const auto& block : blocks)
        copy->blocks.push_back(std::make_shared<Block>(*block));
    if (commitCopy) {
        copy->commit();
    } else {
        const double size = sizeMagnifier_ ? sizeMagnifier_->value() : 1.0;
        const double lineHeight = lineHeightMagnifier_ ? lineHeightMagnifier_->value() : 1.0;
        copy->resetMagnifier(copy->sizeMagnifier(), size);
        copy->resetMagnifier(copy->lineHeightMagnifier(), lineHeight);
    }
    return copy;
}

void TextLayoutModel::save()
{
    layout_.blocks.clear();
    for (const auto& block : blocks)
        layout_.blocks.push_back(block->committedBlock);
    storage_->save(layout_);
}

void TextLayoutModel::commit()
{
    for (auto& block : blocks)
        block->committedBlock = block->block;
    resetMagnifier(sizeMagnifier(), 1.0);
    resetMagnifier(lineHeightMagnifier(), 1.0);
}

bool TextLayoutModel::hasChanges(const Block& block)
{
    const double size = sizeMagnifier().value();
    const double lineHeight = lineHeightMagnifier().value();
    TextBlock expected = block.committedBlock;
    expected.size = scaled(expected.size, size, 10);
    expected.firstLineIndent = scaled(expected.firstLineIndent, size, 100);
    expected.lineHeight = scaled(expected.lineHeight, lineHeight, 100);
    expected.paragraphSpacing = scaled(expected.paragraphSpacing, lineHeight, 100);
    return !(block.block == expected);
}

} // namespace glyphora
