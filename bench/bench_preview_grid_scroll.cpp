// Scrolling a grid of 10,000 preview cells: a pooled grid (only the rows in
// view, plus one, have cells; a cell that scrolls out takes the next font)
// renders every newly shown cell through the preview engine on the render
// stack, as the program's grid does. The window scrolls at a steady speed,
// one step per 16 ms frame; every event the main thread handles at the top
// level (a main-queue drain of finished renders, a scroll step with its
// layout and painting, timers) is timed, and the longest, the median and
// 99th percentile and the count over 16 ms are printed. Runs offscreen; one
// line per pass.
//
// Each pass then scrolls the program's own virtualised grid (GridView with
// PreviewGridCells) over the same corpus, the same configuration and the
// same steps, and prints the same figures. The grid moves the drawn pixels
// and the cell widgets (QWidget::scroll) and configures only the cells whose
// index changed; before the passes a one-row scroll is checked to configure
// exactly one row of cells (the program exits with 1 when it does not).
//
//     bench_preview_grid_scroll [passes] [font folder]   (default: 3, /usr/share/fonts)

#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/PreviewCellSize.h"
#include "preview/PreviewCellState.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCell.h"
#include "preview/qt/PreviewGridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/timing/qt/MainQueuePump.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Times each event handled at the top level of the event loop.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::vector<double>* turns = nullptr;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!turns || depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        turns->push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        --depth_;
        return handled;
    }

private:
    int depth_ = 0;
};

constexpr int faceCount = 10'000;
constexpr int viewWidth = 1200;
constexpr int viewHeight = 800;
constexpr int gap = 8;
constexpr int scrollStep = 60; // points per frame
constexpr int frames = 400;
constexpr std::size_t maxFiles = 300;

// Faces from the corpus, each opened and read once; the grid cycles over them.
std::vector<FontItem> corpusItems(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".ttf" || ext == ".otf"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.size() > maxFiles)
        files.resize(maxFiles);
    std::vector<FontItem> items;
    for (const fs::path& file : files) {
        try {
            auto face = std::make_shared<const FontFace>(file);
            FontItem::Descriptor descriptor;
            descriptor.file = file;
            descriptor.name = face->postScriptName();
            FontDataExtractor extractor(face, file);
            items.emplace_back(file.string(), face, descriptor, file,
                               FontItem::CachedFontProps::fromExtractor(extractor));
        } catch (const std::exception&) {
            // Not a face the engine opens: left out.
        }
    }
    return items;
}

class PooledGrid : public QWidget {
public:
    PooledGrid(const std::vector<FontItem>& corpus, const DisplayConfig& config)
        : corpus_(corpus), config_(config)
    {
        setFixedSize(viewWidth, viewHeight);
        const PreviewCellSize size = PreviewCellSize::forGrid(config, false, viewWidth);
        cellWidth_ = size.width;
        cellHeight_ = size.height;
        columns_ = std::max(1, (viewWidth + gap) / (cellWidth_ + gap));
        rows_ = (faceCount + columns_ - 1) / columns_;
        const int poolRows = viewHeight / (cellHeight_ + gap) + 2;
        for (int i = 0; i < poolRows * columns_; ++i) {
            auto* cell = new PreviewCell(std::make_unique<EngineImageSource>(), this);
            cell->resize(cellWidth_, cellHeight_);
            slots_.push_back({cell, -1});
        }
        layoutCells();
    }

    int contentHeight() const { return rows_ * (cellHeight_ + gap); }
    int columns() const { return columns_; }
    QSize cellSize() const { return {cellWidth_, cellHeight_}; }

    void scrollTo(int offset)
    {
        offset_ = offset;
        layoutCells();
    }

private:
    struct Slot {
        PreviewCell* cell;
        int index;
    };

    void layoutCells()
    {
        const int rowHeight = cellHeight_ + gap;
        const int firstRow = offset_ / rowHeight;
        const int poolRows = static_cast<int>(slots_.size()) / columns_;
        for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
            // Each pool row serves the rows congruent to it.
            const int poolRow = i / columns_;
            int row = firstRow + ((poolRow - firstRow) % poolRows + poolRows) % poolRows;
            const int index = row * columns_ + i % columns_;
            Slot& slot = slots_[static_cast<std::size_t>(i)];
            slot.cell->move(i % columns_ * (cellWidth_ + gap), row * rowHeight - offset_);
            if (index == slot.index || index >= faceCount)
                continue;
            slot.index = index;
            const FontItem& item = corpus_[static_cast<std::size_t>(index) % corpus_.size()];
            slot.cell->prepareForReuse();
            slot.cell->setFontItem(item);
            slot.cell->configure(config_, std::nullopt);
            slot.cell->setTitle(item.cached().postScriptName);
            slot.cell->renderIfNeeded({}, true);
        }
    }

    const std::vector<FontItem>& corpus_;
    DisplayConfig config_;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int columns_ = 1;
    int rows_ = 0;
    int offset_ = 0;
    std::vector<Slot> slots_;
};

// The same cells in the program's grid: the corpus as its data source.
class CorpusGridSource final : public GridViewDataSource {
public:
    CorpusGridSource(const std::vector<FontItem>& corpus, const DisplayConfig& config)
        : corpus_(corpus), config_(config), size_(PreviewCellSize::forGrid(config, false, viewWidth))
    {
    }
    int configured = 0;

    std::int64_t numberOfCells(GridView&) override { return faceCount; }
    QSize cellSize(std::int64_t, GridView&) override { return {size_.width, size_.height}; }
    GridCell* newCell(GridView&) override { return new PreviewGridCell(std::make_unique<EngineImageSource>()); }
    GridCell* configure(GridCell& cell, GridView&) override
    {
        ++configured;
        auto& preview = static_cast<PreviewGridCell&>(cell);
        const FontItem& item = corpus_[static_cast<std::size_t>(cell.index) % corpus_.size()];
        preview.setFontItem(item);
        preview.configure(config_, std::nullopt);
        preview.setTitle(item.cached().postScriptName);
        preview.renderIfNeeded({}, true);
        return &cell;
    }

private:
    const std::vector<FontItem>& corpus_;
    DisplayConfig config_;
    PreviewCellSize size_;
};

// A grid as the overview makes it: the gaps show the background, no lines.
std::unique_ptr<GridView> makeGridView(CorpusGridSource& source)
{
    auto grid = std::make_unique<GridView>(&source);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setGridSize(gap);
    grid->setGridColor(grid->backgroundColor());
    grid->setFixedSize(viewWidth, viewHeight);
    return grid;
}

void settle(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(milliseconds);
    loop.exec();
}

// Scrolls down by one row from a row's top: the cells configured must be
// exactly one row's.
bool oneRowScrollConfiguresOneRow(const std::vector<FontItem>& corpus, const DisplayConfig& config)
{
    CorpusGridSource source(corpus, config);
    std::unique_ptr<GridView> grid = makeGridView(source);
    grid->show();
    grid->relayout();
    const int pitch = grid->cellSize().height() + gap;
    grid->verticalScrollBar()->setValue(10 * pitch);
    settle(100);
    source.configured = 0;
    grid->verticalScrollBar()->setValue(11 * pitch);
    const bool ok = source.configured == grid->cols();
    std::printf("one-row scroll: %d cells configured, %lld columns: %s\n", source.configured,
                static_cast<long long>(grid->cols()), ok ? "ok" : "WRONG");
    return ok;
}

struct TurnFigures {
    double longest = 0;
    double median = 0;
    double p99 = 0;
    int over16 = 0;
    std::size_t turns = 0;
};

TurnFigures figuresOf(std::vector<double> turns)
{
    TurnFigures figures;
    if (turns.empty())
        return figures;
    std::sort(turns.begin(), turns.end());
    figures.turns = turns.size();
    figures.longest = turns.back();
    figures.median = turns[turns.size() / 2];
    figures.p99 = turns[std::min(turns.size() - 1, turns.size() * 99 / 100)];
    figures.over16 = static_cast<int>(std::count_if(turns.begin(), turns.end(), [](double t) { return t > 16; }));
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    MainQueuePump pump(application);
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::path("/usr/share/fonts");

    const std::vector<FontItem> corpus = corpusItems(folder);
    if (corpus.empty()) {
        std::fprintf(stderr, "no fonts under %s\n", folder.c_str());
        return 1;
    }
    DisplayConfig config = PreviewCellState::initialConfig();
    // What the grid shows by default: each font's own sample in its script.
    config.content = DisplayContent::dynamic(DisplayContent::Size::medium);
    config.pointSize = 36;

    std::vector<double> turns;

    std::printf("%zu faces from %s, %d cells in the grid\n", corpus.size(), folder.c_str(), faceCount);
    const bool oneRow = oneRowScrollConfiguresOneRow(corpus, config);
    // The same steps for both grids: `scroll` moves to an offset and paints.
    const auto scrollRun = [&](int startOffset, const std::function<void(int)>& scroll) {
        turns.clear();
        application.turns = &turns;
        int frame = 0;
        int offset = startOffset;
        QTimer ticker;
        QEventLoop loop;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            offset += scrollStep;
            scroll(offset);
            if (++frame == frames) {
                ticker.stop();
                loop.quit();
            }
        });
        ticker.start(16);
        const auto start = Clock::now();
        loop.exec();
        application.turns = nullptr;
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const auto report = [&](const char* name, int pass, QSize cell, std::int64_t columns, double seconds) {
        const TurnFigures figures = figuresOf(turns);
        std::printf("pass %d %s: %dx%d cells, %lld columns, %d frames in %.2f s; turns %zu: longest %.2f ms, "
                    "median %.3f ms, p99 %.2f ms, over 16 ms: %d\n",
                    pass + 1, name, cell.width(), cell.height(), static_cast<long long>(columns), frames, seconds,
                    figures.turns, figures.longest, figures.median, figures.p99, figures.over16);
    };
    for (int pass = 0; pass < passes; ++pass) {
        int startOffset = 0;
        {
            PooledGrid grid(corpus, config);
            grid.show();
            // Let the first screen render before the scrolling starts.
            settle(500);
            startOffset = pass * frames * scrollStep % std::max(1, grid.contentHeight() - viewHeight - frames * scrollStep);
            const double seconds = scrollRun(startOffset, [&](int offset) {
                grid.scrollTo(offset);
                grid.repaint();
            });
            report("pooled", pass, grid.cellSize(), grid.columns(), seconds);
        }
        {
            CorpusGridSource source(corpus, config);
            std::unique_ptr<GridView> grid = makeGridView(source);
            grid->show();
            grid->relayout();
            grid->verticalScrollBar()->setValue(startOffset);
            settle(500);
            // The grid paints what scrolling exposed in its own turn, as on screen.
            const double seconds = scrollRun(startOffset, [&](int offset) { grid->verticalScrollBar()->setValue(offset); });
            report("GridView", pass, grid->cellSize(), grid->cols(), seconds);
        }
    }
    return oneRow ? 0 : 1;
}
