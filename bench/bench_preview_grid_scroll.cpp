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
//     bench_preview_grid_scroll [passes] [font folder]   (default: 3, /usr/share/fonts)

#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/fonts/FontFace.h"
#include "preview/PreviewCellSize.h"
#include "preview/PreviewCellState.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCell.h"
#include "ui/qt/MainQueuePump.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    config.pointSize = 36;

    std::vector<double> turns;
    std::vector<double> layoutMs, paintMs;

    std::printf("%zu faces from %s, %d cells in the grid\n", corpus.size(), folder.c_str(), faceCount);
    for (int pass = 0; pass < passes; ++pass) {
        PooledGrid grid(corpus, config);
        grid.show();
        // Let the first screen render before the scrolling starts.
        QTimer settle;
        settle.setSingleShot(true);
        QEventLoop settleLoop;
        QObject::connect(&settle, &QTimer::timeout, &settleLoop, &QEventLoop::quit);
        settle.start(500);
        settleLoop.exec();

        turns.clear();
        application.turns = &turns;
        int frame = 0;
        int offset = pass * frames * scrollStep % std::max(1, grid.contentHeight() - viewHeight - frames * scrollStep);
        QTimer ticker;
        QEventLoop loop;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            offset += scrollStep;
            const auto t0 = Clock::now();
            grid.scrollTo(offset);
            const auto t1 = Clock::now();
            grid.repaint();
            const auto t2 = Clock::now();
            layoutMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            paintMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            if (++frame == frames) {
                ticker.stop();
                loop.quit();
            }
        });
        ticker.start(16);
        const auto start = Clock::now();
        loop.exec();
        application.turns = nullptr;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const TurnFigures figures = figuresOf(turns);
        std::printf("pass %d: %dx%d cells, %d columns, %d frames in %.2f s; turns %zu: longest %.2f ms, "
                    "median %.3f ms, p99 %.2f ms, over 16 ms: %d\n",
                    pass + 1, grid.cellSize().width(), grid.cellSize().height(), grid.columns(), frames, seconds,
                    figures.turns, figures.longest, figures.median, figures.p99, figures.over16);
        // The scroll step split into its two halves: giving cells their new
        // fonts and positions, and painting the window.
        const TurnFigures layout = figuresOf(layoutMs);
        const TurnFigures paint = figuresOf(paintMs);
        std::printf("  layout: longest %.2f ms, median %.3f ms, p99 %.2f ms; paint: longest %.2f ms, median %.3f ms, "
                    "p99 %.2f ms\n",
                    layout.longest, layout.median, layout.p99, paint.longest, paint.median, paint.p99);
        layoutMs.clear();
        paintMs.clear();
    }
    return 0;
}
