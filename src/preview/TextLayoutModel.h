#pragma once
// The editable, in-memory form of one text layout shown in one font: the
// model behind the detail pane's text tab and a pairing studio window. Each
// block keeps its current state (what editors and the two magnifiers change
// live) and its committed state (what is saved). The size magnifier scales
// sizes and first-line indents, the line-height magnifier line heights and
// paragraph spacing; committing makes the current states the committed ones
// and puts both magnifiers back to 1.
//
// Editors change a block's `block` directly; when an edit ends they call
// finishEdit(), which commits, saves when autosaving and posts the change
// even when the save fails (the failure is thrown to the caller after the
// post, so views and model never disagree). Main thread only; listeners are
// called synchronously.

#include "foundation/SimpleNotifier.h"
#include "preview/DisplayConfig.h"
#include "preview/Preview.h"
#include "preview/TextLayoutSaver.h"
#include "preview/TextRenderer.h"
#include "preview/TextLayout.h"
#include "ui/gestures/Magnifier.h"

#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class FontItem;

class TextLayoutModel {
public:
    struct Font {
        std::string id;
        std::shared_ptr<const FontItem> displayFont;
    };

    enum class Change { appearance, properties, structure, layout };
    enum class ModelError { blockNotFound };

    class Block {
    public:
        Block(TextBlock block, Font font, DisplayConfig config)
            : block(block), committedBlock(std::move(block)), font(std::move(font)), config(std::move(config))
        {
        }
        TextBlock block;
        TextBlock committedBlock;
        Font font;
        DisplayConfig config;

        // The renderer of the current state in the theme's preview colours;
        // an empty text is set as one space, so it keeps one line's height.
        TextRenderer makeRenderer(const PreviewColors& theme) const;
    };
    using BlockPtr = std::shared_ptr<Block>;

    // `storage` outlives the model.
    static std::shared_ptr<TextLayoutModel> make(const TextLayout& layout, Font font, DisplayConfig config,
                                                 TextLayoutSaver& storage, bool shouldAutoSave);

    std::vector<BlockPtr> blocks;
    const TextLayout& layout() const { return layout_; }
    bool shouldAutoSave() const { return shouldAutoSave_; }
    const Font& font() const { return font_; }
    const DisplayConfig& config() const { return config_; }
    SimpleNotifier<Change>& notifier() { return notifier_; }

    Magnifier& sizeMagnifier();
    Magnifier& lineHeightMagnifier();

    // Copies the config into every block, then posts appearance.
    void setConfig(const DisplayConfig& config);
    void setLayout(const TextLayout& layout);
    void setFont(const Font& font, const std::vector<BlockPtr>& blocks);
    // Inserts after the anchor (none appends), commits, saves when
    // autosaving, posts structure. Throws ModelError::blockNotFound (model
    // unchanged) or, after posting, the saver's error.
    void insert(const std::vector<BlockPtr>& newBlocks, const BlockPtr& after);
    std::shared_ptr<TextLayoutModel> duplicate(std::optional<bool> shouldAutoSave, bool commit) const;
    // Hands the committed blocks to the saver; throws its error.
    void save();
    void commit();
    // Whether the block differs from what the magnifiers alone make of its
    // committed state.
    bool hasChanges(const Block& block);
    // The end of an edit: commit, save when autosaving, post the change;
    // a save failure is thrown after the post.
    void finishEdit(Change change);

    // The rescaling rules, exposed for the tests of the rounding.
    static double scaled(double value, double factor, double precision);

private:
    TextLayoutModel(const TextLayout& layout, Font font, DisplayConfig config, TextLayoutSaver& storage,
                    bool shouldAutoSave);
    void rescaleSizes(double factor);
    void rescaleLineHeights(double factor);
    void resetMagnifier(Magnifier& magnifier, double value);
    void attachHandlers();
    void post(Change change) { notifier_.notify(change); }

    TextLayout layout_;
    TextLayoutSaver* storage_;
    bool shouldAutoSave_;
    Font font_;
    DisplayConfig config_;
    SimpleNotifier<Change> notifier_;
    std::unique_ptr<Magnifier> sizeMagnifier_;
    std::unique_ptr<Magnifier> lineHeightMagnifier_;
};

} // namespace glyphora
