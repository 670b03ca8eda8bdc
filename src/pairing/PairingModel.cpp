#include "pairing/PairingModel.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/Ordering.h"
#include "library/StoredFontLabels.h"

#include <algorithm>
#include <charconv>
#include <exception>

namespace glyphora {

std::string formatPairingNumber(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

PairingModel::PairingModel(std::shared_ptr<FontCandidates> candidates, std::shared_ptr<TextLayoutModel> layout,
                           std::shared_ptr<IndexSelection> selection, std::shared_ptr<PairingFontSource> source)
    : candidates_(std::move(candidates)), layout_(std::move(layout)), selection_(std::move(selection)),
      source_(std::move(source))
{
    candidateCount_ = candidates_->count();
    layoutName_ = layoutTitle(layout_->layout());
    // Both subscriptions belong to the model and end with it.
    selectionListener_ = selection_->onChange([this] { updateSelection(); });
    layoutListener_ = layout_->notifier().subscribe(
        [this](const TextLayoutModel::Change& change) { handleLayoutChange(change); });
    rebuildAssignments();
    if (selection_->indices().empty())
        selectFirstBlockWithText();
}

std::string PairingModel::layoutTitle(const TextLayout& layout)
{
    return layout.id.userFriendlyName.value_or(layout.id.name);
}

void PairingModel::selectFirstBlockWithText()
{
    for (std::size_t i = 0; i < layout_->blocks.size(); ++i) {
        if (!layout_->blocks[i]->block.content.empty()) {
            selection_->selectOnly(i);
            return;
        }
    }
}

void PairingModel::handleLayoutChange(TextLayoutModel::Change change)
{
    switch (change) {
    case TextLayoutModel::Change::appearance:
        updateInfos();
        break;
    case TextLayoutModel::Change::properties:
        updateInfos();
        updateHidden();
        break;
    case TextLayoutModel::Change::structure:
        rebuildAssignments();
        break;
    case TextLayoutModel::Change::layout:
        rebuildAssignments();
        if (selection_->indices().empty())
            selectFirstBlockWithText();
        layoutName_ = layoutTitle(layout_->layout());
        notifier_.notify(Change::layoutName);
        break;
    }
}

std::optional<PairingFont> PairingModel::storedFont(const std::string& id) const
{
    if (id.empty())
        return std::nullopt;
    auto found = source_->fonts({id});
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::optional<PairingModel::Candidate::Font> PairingModel::rowFont(const PairingFont& font, bool isCandidate) const
{
    return Candidate::Font{font.font.id, font.familyName ? font.familyDisplayName : std::string("unknown"),
                           styleName(font.font), isCandidate};
}

PairingModel::Candidate PairingModel::makeCandidate(std::size_t index) const
{
    const auto& block = *layout_->blocks[index];
    Candidate row;
    row.blockID = index;
    row.height = index < blockFrames_.size() ? blockFrames_[index].height : 0;
    row.isSelected = selection_->isSelected(index);
    row.isHidden = block.block.content.empty();
    row.info = info(index);
    if (auto font = storedFont(block.font.id))
        row.font = rowFont(*font, candidates_->familyIndex(font->font.id).has_value());
    return row;
}

void PairingModel::rebuildAssignments()
{
    std::vector<Candidate> rows;
    rows.reserve(layout_->blocks.size());
    for (std::size_t i = 0; i < layout_->blocks.size(); ++i)
        rows.push_back(makeCandidate(i));
    assignments_ = std::move(rows);
    notifier_.notify(Change::assignments);
}

void PairingModel::setCandidateIndex(std::optional<std::size_t> index)
{
    candidateIndex_ = index;
    notifier_.notify(Change::candidateIndex);
}

void PairingModel::updateSelection()
{
    std::set<std::size_t> families;
    for (Candidate& row : assignments_) {
        row.isSelected = selection_->isSelected(row.blockID);
        if (row.isSelected && row.font)
            if (auto position = candidates_->familyIndex(row.font->id))
                families.insert(*position);
    }
    notifier_.notify(Change::assignments);
    setCandidateIndex(families.size() == 1 ? std::optional(*families.begin()) : std::nullopt);
}

void PairingModel::setBlockFrames(const std::vector<Frame>& frames)
{
    blockFrames_ = frames;
    topOffset_ = frames.empty() ? 0 : frames.front().y;
    notifier_.notify(Change::topOffset);
    if (frames.size() != layout_->blocks.size() || frames.size() != assignments_.size())
        return;
    for (std::size_t i = 0; i < frames.size(); ++i)
        assignments_[i].height = frames[i].height;
    notifier_.notify(Change::assignments);
}

void PairingModel::setBlockInfo(TextBlockInfoDisplay display)
{
    blockInfo_ = display;
    updateInfos();
}

std::optional<std::string> PairingModel::info(std::size_t blockIndex) const
{
    if (blockIndex >= layout_->blocks.size())
        return std::nullopt;
    const TextBlock& block = layout_->blocks[blockIndex]->block;
    switch (blockInfo_) {
    case TextBlockInfoDisplay::none:
        return std::nullopt;
    case TextBlockInfoDisplay::size:
        return formatPairingNumber(block.size, 1);
    case TextBlockInfoDisplay::lineHeight:
        return formatPairingNumber(block.lineHeight, 2);
    }
    return std::nullopt;
}

void PairingModel::updateInfos()
{
    for (Candidate& row : assignments_)
        row.info = info(row.blockID);
    notifier_.notify(Change::assignments);
}

void PairingModel::updateHidden()
{
    for (Candidate& row : assignments_)
        if (row.blockID < layout_->blocks.size())
            row.isHidden = layout_->blocks[row.blockID]->block.content.empty();
    notifier_.notify(Change::assignments);
}

void PairingModel::setFonts(const std::vector<PairingFont>& fonts, const std::string& primaryID,
                            const TextLayoutModel::BlockPtr& target)
{
    auto asCandidate = [](const PairingFont& font) { return CandidateFont{font.font.id, font.familyName}; };
    for (const PairingFont& font : fonts) {
        if (font.font.id == primaryID) {
            candidates_->add({asCandidate(font)});
            break;
        }
    }
    std::vector<CandidateFont> all;
    all.reserve(fonts.size());
    for (const PairingFont& font : fonts)
        all.push_back(asCandidate(font));
    candidates_->add(all);
    candidateCount_ = candidates_->count();
    notifier_.notify(Change::candidateCount);
    if (target) {
        const auto found = std::find(layout_->blocks.begin(), layout_->blocks.end(), target);
        if (found != layout_->blocks.end())
            selection_->selectOnly(std::size_t(found - layout_->blocks.begin()));
    }
    if (auto position = candidates_->familyIndex(primaryID))
        applyCandidate(std::ptrdiff_t(*position), primaryID);
}

void PairingModel::applyCandidate(std::ptrdiff_t position, const std::optional<std::string>& fontID)
{
    const std::set<std::size_t> indices = selection_->indices();
    if (indices.empty())
        return;
    if (position >= 0)
        setCandidateIndex(std::size_t(position));
    std::optional<PairingFont> font;
    std::string id;
    if (!fontID) {
        const std::vector<std::string> ids = candidates_->fontIDs(position);
        std::vector<PairingFont> fonts = source_->fonts(ids);
        if (fonts.empty()) {
            id = ids.empty() ? std::string() : ids.front();
        } else {
            auto best = fonts.begin();
            for (auto it = fonts.begin(); it != fonts.end(); ++it)
                if (it->font.neutral < best->font.neutral)
                    best = it;
            font = *best;
            id = best->font.id;
        }
    } else {
        id = *fontID;
        font = storedFont(id);
    }
    assign(font, id, indices);
}

void PairingModel::assign(const std::optional<PairingFont>& font, const std::string& fontID,
                          const std::set<std::size_t>& indices)
{
    TextLayoutModel::Font shown{fontID, source_->displayItem(font ? fontID : std::string())};
    std::vector<TextLayoutModel::BlockPtr> targets;
    for (std::size_t index : indices)
        if (index < layout_->blocks.size())
            targets.push_back(layout_->blocks[index]);
    // Rows first: the appearance change that setFont posts refreshes the infos.
    for (std::size_t index : indices) {
        if (index >= layout_->blocks.size() || index >= assignments_.size())
            continue;
        if (layout_->blocks[index]->block.content.empty())
            continue;
        assignments_[index].font = font ? rowFont(*font, true) : std::nullopt;
    }
    layout_->setFont(shown, targets);
    notifier_.notify(Change::assignments);
}

std::optional<std::size_t> PairingModel::currentCandidateIndex() const
{
    if (candidateIndex_)
        return candidateIndex_;
    const auto indices = selection_->indices();
    if (indices.empty() || *indices.begin() >= assignments_.size())
        return std::nullopt;
    const Candidate& row = assignments_[*indices.begin()];
    return row.font ? candidates_->familyIndex(row.font->id) : std::nullopt;
}

void PairingModel::selectNextCandidate()
{
    // Without candidates there is nothing to step to.
    const std::size_t count = candidates_->count();
    if (count == 0)
        return;
    const auto current = currentCandidateIndex();
    const std::size_t target = current && *current + 1 < count ? *current + 1 : 0;
    applyCandidate(std::ptrdiff_t(target), std::nullopt);
}

void PairingModel::selectPreviousCandidate()
{
    const std::size_t count = candidates_->count();
    if (count == 0)
        return;
    const auto current = currentCandidateIndex();
    const std::size_t target = current && *current > 0 && *current <= count ? *current - 1 : count - 1;
    applyCandidate(std::ptrdiff_t(target), std::nullopt);
}

void PairingModel::removeCandidate()
{
    if (!candidateIndex_ || *candidateIndex_ >= candidates_->count())
        return;
    const std::size_t old = *candidateIndex_;
    const std::vector<std::string> removed = candidates_->removeAt(old);
    for (Candidate& row : assignments_)
        if (row.font && std::find(removed.begin(), removed.end(), row.font->id) != removed.end())
            row.font->isCandidate = false;
    candidateCount_ = candidates_->count();
    notifier_.notify(Change::assignments);
    notifier_.notify(Change::candidateCount);
    if (candidateCount_ == 0) {
        setCandidateIndex(std::nullopt);
        return;
    }
    applyCandidate(std::ptrdiff_t(std::min(old, candidateCount_ - 1)), std::nullopt);
}

void PairingModel::duplicateStudio()
{
    if (!onDuplicateStudio)
        return;
    auto copy = std::make_shared<FontCandidates>(*candidates_);
    onDuplicateStudio(std::move(copy), layout_->duplicate(std::nullopt, false));
}

void PairingModel::select(const Candidate& row, bool extending, bool toggling)
{
    selection_->target(row.blockID, extending, toggling);
}

void PairingModel::dropFonts(const std::vector<std::string>& fontIDs, const std::optional<std::string>& primaryID,
                             const Candidate& row)
{
    const std::string primary = primaryID ? *primaryID : (fontIDs.empty() ? std::string() : fontIDs.front());
    if (primary.empty())
        return;
    TextLayoutModel::BlockPtr target;
    if (!selection_->isSelected(row.blockID) && row.blockID < layout_->blocks.size())
        target = layout_->blocks[row.blockID];
    setFonts(source_->fonts(fontIDs), primary, target);
}

std::vector<ManagedFont> PairingModel::targetFonts() const
{
    std::vector<ManagedFont> fonts;
    for (PairingFont& found : source_->fonts(fontIDs(std::nullopt)))
        fonts.push_back(std::move(found.font));
    return fonts;
}

std::vector<std::string> PairingModel::fontIDs(const std::optional<Candidate>& row) const
{
    std::set<std::size_t> blocks;
    if (!row || selection_->isSelected(row->blockID))
        blocks = selection_->indices();
    else
        blocks = {row->blockID};
    std::vector<std::string> shown;
    for (std::size_t index : blocks) {
        if (index >= assignments_.size() || !assignments_[index].font)
            continue;
        const std::string& id = assignments_[index].font->id;
        if (std::find(shown.begin(), shown.end(), id) == shown.end())
            shown.push_back(id);
    }
    std::vector<std::string> ids;
    for (const std::string& id : shown) {
        if (auto position = candidates_->familyIndex(id)) {
            const auto family = candidates_->fontIDs(std::ptrdiff_t(*position));
            ids.insert(ids.end(), family.begin(), family.end());
        }
    }
    return ids;
}

PairingModel::RowFonts PairingModel::contextMenuFonts(const Candidate& row) const
{
    std::vector<PairingFont> found = source_->fonts(fontIDs(row));
    if (found.empty() && row.font)
        found = source_->fonts({row.font->id});
    RowFonts result;
    result.oneFamily = true;
    for (const PairingFont& font : found) {
        if (font.familyName != found.front().familyName)
            result.oneFamily = false;
        result.fonts.push_back(font.font);
    }
    return result;
}

std::optional<PairingModel::RowDrag> PairingModel::dragFonts(const Candidate& row) const
{
    if (!row.font)
        return std::nullopt;
    RowDrag drag;
    std::optional<ManagedFont> dragged;
    for (PairingFont& font : source_->fonts(fontIDs(row))) {
        if (!dragged && font.font.id == row.font->id)
            dragged = font.font;
        drag.fonts.push_back(std::move(font.font));
    }
    if (!dragged)
        return std::nullopt;
    drag.dragged = std::move(*dragged);
    return drag;
}

std::unique_ptr<FontSelectorMenu> PairingModel::stylesMenu(const Candidate& row)
{
    if (!row.font)
        return nullptr;
    const auto position = candidates_->familyIndex(row.font->id);
    if (!position)
        return nullptr;
    std::vector<ManagedFont> fonts;
    for (PairingFont& font : source_->fonts(candidates_->fontIDs(std::ptrdiff_t(*position))))
        fonts.push_back(std::move(font.font));
    // The menu lives no longer than the window that shows it, and so the model.
    std::vector<Candidate> copy = assignments_;
    return std::make_unique<FontSelectorMenu>(
        std::move(fonts), row.font->id, [this](const std::string& id) { assignStyle(id); },
        [this, copy = std::move(copy)] { restoreFonts(copy); }, localizedStyleNames);
}

void PairingModel::assignStyle(const std::string& fontID)
{
    assign(storedFont(fontID), fontID, selection_->indices());
}

void PairingModel::restoreFonts(const std::vector<Candidate>& copy)
{
    for (std::size_t index : selection_->indices()) {
        if (index >= copy.size() || !copy[index].font)
            continue;
        const std::string& id = copy[index].font->id;
        assign(storedFont(id), id, {index});
    }
}

std::optional<ManagedFont> PairingModel::selectedFont() const
{
    const auto indices = selection_->indices();
    if (indices.empty() || *indices.begin() >= assignments_.size())
        return std::nullopt;
    const Candidate& row = assignments_[*indices.begin()];
    if (!row.font)
        return std::nullopt;
    auto font = storedFont(row.font->id);
    return font ? std::optional(font->font) : std::nullopt;
}

DisplayConfig PairingModel::displayConfig() const
{
    DisplayConfig config = layout_->config();
    const auto indices = selection_->indices();
    if (indices.empty() || *indices.begin() >= layout_->blocks.size())
        return config;
    switch (layout_->blocks[*indices.begin()]->block.align) {
    case TextBlock::Alignment::natural:
    case TextBlock::Alignment::left:
        config.alignment = DisplayConfig::Alignment::left;
        break;
    case TextBlock::Alignment::center:
    case TextBlock::Alignment::justified:
        config.alignment = DisplayConfig::Alignment::center;
        break;
    case TextBlock::Alignment::right:
        config.alignment = DisplayConfig::Alignment::right;
        break;
    }
    return config;
}

void PairingModel::setDisplayConfig(const DisplayConfig& config)
{
    layout_->setConfig(config);
}

void PairingModel::editSelectedBlocks(const std::function<void(TextBlock&)>& edit)
{
    for (std::size_t index : selection_->indices())
        if (index < layout_->blocks.size())
            edit(layout_->blocks[index]->block);
    try {
        // Posts the change whether or not the layout could be stored.
        layout_->finishEdit(TextLayoutModel::Change::properties);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not save the text layout of a pairing window", error.what()});
    }
}

void PairingModel::setAlignment(DisplayConfig::Alignment alignment)
{
    TextBlock::Alignment align = TextBlock::Alignment::left;
    if (alignment == DisplayConfig::Alignment::center)
        align = TextBlock::Alignment::center;
    else if (alignment == DisplayConfig::Alignment::right)
        align = TextBlock::Alignment::right;
    editSelectedBlocks([align](TextBlock& block) { block.align = align; });
}

void PairingModel::adjustSize(Step step)
{
    const double delta = (step.large ? 10.0 : 1.0) * (step.increase ? 1 : -1);
    editSelectedBlocks(
        [delta](TextBlock& block) { block.size = std::clamp(block.size + delta, kMinSize, kMaxSize); });
}

void PairingModel::adjustTracking(Step step)
{
    const double delta = (step.large ? 1.0 : 0.1) * (step.increase ? 1 : -1);
    editSelectedBlocks([delta](TextBlock& block) {
        block.tracking = std::clamp(block.tracking + delta, kMinTracking, kMaxTracking);
    });
}

void PairingModel::stepStyle(int direction)
{
    const auto indices = selection_->indices();
    if (indices.empty() || *indices.begin() >= assignments_.size())
        return;
    const Candidate& row = assignments_[*indices.begin()];
    if (!row.font)
        return;
    const auto position = candidates_->familyIndex(row.font->id);
    if (!position)
        return;
    std::vector<ManagedFont> fonts;
    for (PairingFont& font : source_->fonts(candidates_->fontIDs(std::ptrdiff_t(*position))))
        fonts.push_back(std::move(font.font));
    FontSelectorMenu::sortByStyle(fonts);
    const auto found = std::find_if(fonts.begin(), fonts.end(),
                                    [&](const ManagedFont& font) { return font.id == row.font->id; });
    if (found == fonts.end())
        return;
    const std::ptrdiff_t j = found - fonts.begin();
    const std::ptrdiff_t target = std::clamp(j + direction, std::ptrdiff_t{0}, std::ptrdiff_t(fonts.size()) - 1);
    assignStyle(fonts[std::size_t(target)].id);
}

void PairingModel::selectNextStyle() { stepStyle(1); }
void PairingModel::selectPreviousStyle() { stepStyle(-1); }

} // namespace glyphora
