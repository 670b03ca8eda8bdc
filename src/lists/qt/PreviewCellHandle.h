#pragma once
// A preview cell as the overview coordinator hands it to a detail screen:
// a cell of the grid on screen (held weakly: the grid owns and reuses it),
// or a cell made apart from the grid for a font that is not on screen (owned
// by the handle). Main thread only.

#include "preview/qt/PreviewCell.h"
#include "lists/OverviewControlling.h"

#include <QPointer>

#include <memory>

namespace glyphora {

class PreviewCellHandle final : public OverviewCell {
public:
    // A cell of the grid; none once the grid has let it go.
    explicit PreviewCellHandle(PreviewCell* cell);
    // A cell of its own, sized and configured as the spec says and drawing
    // through the preview engine.
    static std::shared_ptr<PreviewCellHandle> makeDetached(const DetachedCellSpec& spec);
    ~PreviewCellHandle() override;

    std::optional<FontItem> fontItem() const override;
    PreviewCell* cell() const { return cell_; }

private:
    QPointer<PreviewCell> cell_;
    std::unique_ptr<PreviewCell> owned_;
};

} // namespace glyphora
