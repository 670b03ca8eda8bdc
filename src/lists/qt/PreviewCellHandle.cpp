#include "lists/qt/PreviewCellHandle.h"

#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCell.h"

namespace glyphora {

namespace {
// How long a changed collected state takes to show.
constexpr double collectedRedrawDuration = 0.2;
}

PreviewCellHandle::PreviewCellHandle(PreviewCell* cell) : cell_(cell) {}

PreviewCellHandle::~PreviewCellHandle() = default;

std::shared_ptr<PreviewCellHandle> PreviewCellHandle::makeDetached(const DetachedCellSpec& spec)
{
    auto owned = std::make_unique<PreviewCell>(std::make_unique<EngineImageSource>());
    PreviewCell& cell = *owned;
    cell.setFontItem(spec.item);
    cell.setTitle(spec.title);
    cell.configure(spec.config, spec.title);
    cell.setGeometry(0, 0, static_cast<int>(spec.size.width), static_cast<int>(spec.size.height));
    if (spec.collectedState) {
        const auto selection = *spec.collectedState == 2 ? CellConfig::Selection::full : CellConfig::Selection::none;
        if (selection != cell.selection()) {
            cell.setSelection(selection);
            cell.refresh(collectedRedrawDuration);
        }
    }
    auto handle = std::make_shared<PreviewCellHandle>(&cell);
    handle->owned_ = std::move(owned);
    return handle;
}

std::optional<FontItem> PreviewCellHandle::fontItem() const
{
    return cell_ ? cell_->fontItem() : std::nullopt;
}

} // namespace glyphora
