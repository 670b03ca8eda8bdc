#pragma once
// The list overview's container: on top a large preview of the list's main
// font (a PreviewCell, so it shows the grid's title, family count, badge and
// hover action), 7 px inside the edges, and below it, 7 px further down, the
// font table reaching the edges. The preview is as tall as the sample at the
// display's size needs (OverviewTablePreview). The owner puts its table in
// with setTable() and calls update() whenever the main font, its activation,
// its Quick Collection membership or the display settings change. Main
// thread only.

#include "preview/DisplayConfig.h"
#include "ui/grid/CellConfig.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class PreviewCell;
class PreviewImageSource;
class FontItem;

class OverviewTableView : public QWidget {
    Q_OBJECT

public:
    explicit OverviewTableView(std::unique_ptr<PreviewImageSource> source, QWidget* parent = nullptr);

    PreviewCell& preview() const { return *preview_; }
    // The table below the preview; the view takes it as its child and gives
    // it the overview's vertical scroller (a FloatScroller named "overview").
    // The table, which takes the focus, carries the accessible name given to
    // the view: a screen reader announces the list by it.
    void setTable(QAbstractScrollArea* table);
    QAbstractScrollArea* table() const { return table_; }
    int previewHeight() const { return previewHeight_; }

    // Shows the title alone, without a font (the main font is not in the library).
    void reset(const std::optional<std::string>& title);
    // Shows the font with its state (see the steps in the .cpp).
    void update(const FontItem& item, bool isCollected, const CellConfig::Activation& activation, int familyCount,
                const DisplayConfig& config);
    // Applies display settings and sizes the preview for them.
    void updatePreview(const DisplayConfig& config);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void render();
    std::optional<std::string> fontName() const;

    PreviewCell* preview_;
    QPointer<QAbstractScrollArea> table_;
    // The accessible name given to the view, which its tables carry.
    QString tableName_;
    int previewHeight_ = 0;
};

} // namespace glyphora
