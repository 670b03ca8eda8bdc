#include "preview/qt/PreviewCell.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/grid/qt/CellRevealEffect.h"
#include "ui/grid/qt/ActivationIndicator.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include <QApplication>
#include <QEnterEvent>

#include <QGridLayout>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace glyphora;
using Highlight = CellConfig::Highlight;
using Selection = CellConfig::Selection;

namespace {

// Renders as the engine would, on request of the test: a band of ink where
// the line goes, its geometry as drawn for the requested size.
class FakeImageSource : public PreviewImageSource {
public:
    struct Log {
        std::vector<Request> requests;
        int cancels = 0;
        std::function<void(PreviewImage)> pending;
    };
    explicit FakeImageSource(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    void request(const Request& request, std::function<void(PreviewImage)> deliver) override
    {
        log_->requests.push_back(request);
        log_->pending = [deliver = std::move(deliver)](PreviewImage image) { deliver(std::move(image)); };
    }
    void cancel() override
    {
        ++log_->cancels;
        log_->pending = nullptr;
    }

    // The image the engine would give for a request.
    static PreviewImage imageFor(const Request& request, const QColor& ink)
    {
        const double w = request.width, h = request.height, size = request.config.pointSize;
        const double lineWidth = std::min(w - 8, size * 3);
        PreviewImage result;
        result.normSize.typoWidth = lineWidth / size;
        result.normSize.typoHeight = 1.2;
        result.normSize.visibleAsc = 0.7;
        result.characterCount = 5;
        result.drawn = {size, lineWidth, 1.2 * size, (w - lineWidth) / 2, 0.625 * h, w, h};
        result.image = QImage(static_cast<int>(w * request.scale), static_cast<int>(h * request.scale),
                              QImage::Format_ARGB32_Premultiplied);
        result.image.setDevicePixelRatio(request.scale);
        result.image.fill(Qt::transparent);
        QPainter painter(&result.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // Letter-like blocks along the baseline.
        for (int i = 0; i < 5; ++i)
            painter.drawRoundedRect(QRectF(result.drawn.x + i * lineWidth / 5 + 2, result.drawn.baseline - 0.7 * size,
                                           lineWidth / 5 - 4, 0.7 * size),
                                    3, 3);
        return result;
    }

private:
    std::shared_ptr<Log> log_;
};

FontItem cellTestItem(const std::string& id)
{
    FontItem::Descriptor descriptor;
    descriptor.file = id + ".otf";
    return FontItem(id, nullptr, descriptor, id + ".otf", {});
}

struct CellUnderTest {
    std::shared_ptr<FakeImageSource::Log> log = std::make_shared<FakeImageSource::Log>();
    std::unique_ptr<PreviewCell> cell;

    explicit CellUnderTest(QSize size = {200, 160}, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        cell = std::make_unique<PreviewCell>(std::make_unique<FakeImageSource>(log));
        cell->setLayoutDirection(direction);
        cell->resize(size);
    }
    // Answers the last request as the engine would.
    void deliver(const QColor& ink = QColor(20, 20, 20))
    {
        ASSERT_TRUE(log->pending);
        auto pending = std::move(log->pending);
        log->pending = nullptr;
        pending(FakeImageSource::imageFor(log->requests.back(), ink));
    }
};

TEST(PreviewCellTest, RendersOnlyWhatChangesNeed)
{
    CellUnderTest t;
    PreviewCell& cell = *t.cell;
    cell.setFontItem(cellTestItem("a"));
    DisplayConfig config = PreviewCellState::initialConfig();
    config.content = DisplayContent::text("Sample");
    cell.configure(config, std::string("Title"));
    EXPECT_TRUE(cell.renderIfNeeded({}, true));
    ASSERT_EQ(t.log->requests.size(), 1u);
    EXPECT_TRUE(t.log->requests[0].forceRecalcSize);
    EXPECT_EQ(t.log->requests[0].width, 200);
    t.deliver();
    EXPECT_EQ(cell.flags(), PreviewCellFlags{});
    EXPECT_TRUE(cell.hasRendered());

    // Equal configuration, compare fit alone: nothing to do.
    cell.configure(config, std::string("Title"));
    EXPECT_FALSE(cell.renderIfNeeded({}, true));
    config.compareFit = DisplayConfig::CompareFit::height;
    cell.configure(config, std::string("Title"));
    EXPECT_FALSE(cell.renderIfNeeded({}, true));
    EXPECT_EQ(t.log->requests.size(), 1u);

    // A new size: the old bitmap is moved and scaled until the new one comes,
    // which reuses the measurement.
    cell.resize(300, 160);
    const auto interim = cell.layerTransform();
    ASSERT_TRUE(interim);
    EXPECT_TRUE(interim->dirty);
    EXPECT_TRUE(cell.renderIfNeeded({}, true));
    EXPECT_FALSE(t.log->requests.back().forceRecalcSize);
    t.deliver();
    EXPECT_FALSE(cell.layerTransform()->dirty);

    // A new text measures again.
    config.content = DisplayContent::text("Other");
    cell.configure(config, std::nullopt);
    EXPECT_TRUE(cell.renderIfNeeded({}, true));
    EXPECT_TRUE(t.log->requests.back().forceRecalcSize);

    // A destroyed cell calls its render off.
    t.cell.reset();
    EXPECT_EQ(t.log->cancels, 1);
}

// A grid's new list lets go of a screenful of pictures at each letter typed
// into the search: their memory is freed off the main thread, whether a new
// font's slot drops its picture or a new render replaces it.
TEST(PreviewCellTest, APictureLetGoIsFreedOffTheMainThread)
{
    struct Case {
        const char* what;
        std::function<void(CellUnderTest&)> letGo;
    };
    const Case cases[] = {
        {"the slot takes another font", [](CellUnderTest& t) { t.cell->reset("Other"); }},
        {"a new render comes", [](CellUnderTest& t) {
             t.cell->resize(260, 160);
             ASSERT_TRUE(t.cell->renderIfNeeded({}, true));
             t.deliver();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellUnderTest t;
        t.cell->setFontItem(cellTestItem("a"));
        DisplayConfig config = PreviewCellState::initialConfig();
        config.content = DisplayContent::text("Sample");
        t.cell->configure(config, std::string("Title"));
        ASSERT_TRUE(t.cell->renderIfNeeded({}, true));
        // The picture's pixels tell where they are freed.
        struct Freed {
            std::mutex mutex;
            std::optional<std::thread::id> on;
        };
        static Freed freed;
        {
            std::lock_guard lock(freed.mutex);
            freed.on.reset();
        }
        PreviewImage image = FakeImageSource::imageFor(t.log->requests.back(), Qt::black);
        auto* pixels = new uchar[image.image.sizeInBytes()];
        std::memcpy(pixels, image.image.constBits(), image.image.sizeInBytes());
        image.image = QImage(
            pixels, image.image.width(), image.image.height(), image.image.bytesPerLine(), image.image.format(),
            [](void* data) {
                delete[] static_cast<uchar*>(data);
                std::lock_guard lock(freed.mutex);
                freed.on = std::this_thread::get_id();
            },
            pixels);
        ASSERT_TRUE(t.log->pending);
        std::exchange(t.log->pending, nullptr)(std::move(image));
        ASSERT_TRUE(t.cell->image());

        c.letGo(t);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] {
            std::lock_guard lock(freed.mutex);
            return freed.on.has_value();
        }));
        std::lock_guard lock(freed.mutex);
        EXPECT_NE(*freed.on, std::this_thread::get_id());
    }
}

TEST(PreviewCellTest, PaintsTheBitmapWithItsLayout)
{
    CellUnderTest t;
    PreviewCell& cell = *t.cell;
    cell.setFontItem(cellTestItem("a"));
    cell.configure(PreviewCellState::initialConfig(), std::string("Title"));
    cell.renderIfNeeded({}, true);
    t.deliver(QColor(200, 0, 0));
    // The first block of ink sits left of the middle on the baseline.
    const auto& drawn = cell.image()->drawn;
    const QPoint ink(static_cast<int>(drawn.x + drawn.fullWidth / 10), static_cast<int>(drawn.baseline - 5));
    EXPECT_EQ(cell.grab().toImage().pixelColor(ink), QColor(200, 0, 0));
    EXPECT_EQ(cell.grab().toImage().pixelColor(ink.x(), 150), toQColor(PreviewCellLight::theme().PreviewBackground));
}

// A plain cell paints all of itself: while it waits to fade in, and while
// it fades, it still covers its whole rectangle with its background, so no
// earlier pixels of the window show through it.
TEST(PreviewCellTest, AFadingPlainCellCoversItsWholeRectangle)
{
    auto log = std::make_shared<FakeImageSource::Log>();
    PreviewCellLight cell(std::make_unique<FakeImageSource>(log));
    cell.resize(120, 90);
    cell.setFontItem(cellTestItem("a"));
    cell.configure(PreviewCellState::initialConfig(), std::nullopt);
    ASSERT_TRUE(cell.renderIfNeeded({}, true));
    ASSERT_TRUE(log->pending);
    log->pending(FakeImageSource::imageFor(log->requests.back(), QColor(200, 0, 0)));
    const QColor background = toQColor(PreviewCellLight::theme().PreviewBackground);

    revealWidget(&cell, 2.0, 10.0, 0, 15); // still waiting: nothing of the sample shows
    const QImage waiting = cell.grab().toImage();
    for (const QPoint point : {QPoint(1, 1), QPoint(60, 45), QPoint(118, 88)})
        EXPECT_EQ(waiting.pixelColor(point), background) << point.x() << "," << point.y();

    stopWidgetReveal(&cell);
    revealWidget(&cell, 10.0, 0, 0, 15);
    QTest::qWait(100); // part way in, slid down by nearly its offset
    const QImage fading = cell.grab().toImage();
    EXPECT_EQ(fading.pixelColor(60, 2), background);
    EXPECT_EQ(fading.pixelColor(118, 88), background);
}

// The painted layer is kept between paints: every change of what it shows
// must still reach the screen on the next paint.
TEST(PreviewCellTest, EachChangeShowsOnTheNextPaint)
{
    CellUnderTest t;
    PreviewCell& cell = *t.cell;
    cell.setFontItem(cellTestItem("a"));
    cell.setTitle("Alpha");
    cell.renderIfNeeded({}, true);
    t.deliver(QColor(200, 0, 0));
    const auto& drawn = cell.image()->drawn;
    const QPoint ink(static_cast<int>(drawn.x + drawn.fullWidth / 10), static_cast<int>(drawn.baseline - 5));
    const QImage first = cell.grab().toImage();
    EXPECT_EQ(first.pixelColor(ink), QColor(200, 0, 0));
    EXPECT_EQ(cell.grab().toImage(), first); // nothing changed, nothing differs

    // A new bitmap.
    cell.setFontItem(cellTestItem("b"));
    cell.renderIfNeeded({}, true);
    t.deliver(QColor(0, 0, 200));
    const QImage second = cell.grab().toImage();
    EXPECT_EQ(second.pixelColor(ink), QColor(0, 0, 200));

    // A new title, shown with the next bitmap.
    cell.setTitle("Omega wide title");
    cell.renderIfNeeded({}, true);
    cell.configure(PreviewCellState::initialConfig(), std::nullopt);
    cell.reset("Somewhat longer placeholder");
    EXPECT_NE(cell.grab().toImage(), second);

    // The border follows the selection.
    CellUnderTest bordered;
    bordered.cell->refresh(0);
    const QPoint edge(100, 0);
    const QImage plain = bordered.cell->grab().toImage();
    bordered.cell->setSelection(Selection::full);
    bordered.cell->updateBorder();
    const QImage selected = bordered.cell->grab().toImage();
    EXPECT_NE(selected.pixelColor(edge), plain.pixelColor(edge));
    EXPECT_EQ(selected.pixelColor(edge).rgb(), toQColor(PreviewCellLight::theme().Selection).rgb());
}

// The cell's rounded corners are cut and its border drawn over its sample,
// wherever the sample's ink lies: in the middle, over the whole cell, or in
// one corner only.
TEST(PreviewCellTest, CornersAreCutAndTheBorderLiesOverTheInkWhereverItReaches)
{
    const QColor ink(200, 0, 0);
    const auto shot = [](PreviewCell& cell) {
        QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        cell.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const auto selected = [](CellUnderTest& t) {
        t.cell->setSelection(Selection::full);
        t.cell->updateBorder();
        t.cell->refresh(0);
    };
    // A selected cell without a sample: its edges as every cell shows them.
    CellUnderTest bare;
    selected(bare);
    const QImage edges = shot(*bare.cell);
    const QColor border = toQColor(PreviewCellLight::theme().Selection);

    enum class Ink { middle, everywhere, topLeftCorner };
    for (const Ink where : {Ink::middle, Ink::everywhere, Ink::topLeftCorner}) {
        SCOPED_TRACE(static_cast<int>(where));
        CellUnderTest t;
        PreviewCell& cell = *t.cell;
        selected(t);
        cell.setFontItem(cellTestItem("a"));
        cell.renderIfNeeded({}, true);
        ASSERT_TRUE(t.log->pending);
        PreviewImage image = FakeImageSource::imageFor(t.log->requests.back(), ink);
        if (where == Ink::everywhere)
            image.image.fill(ink);
        if (where == Ink::topLeftCorner) {
            image.image.fill(Qt::transparent);
            QPainter painter(&image.image);
            painter.fillRect(QRect(0, 0, 7, 7), ink);
        }
        auto pending = std::move(t.log->pending);
        pending(std::move(image));
        const QImage painted = shot(cell);
        const int right = painted.width() - 1, bottom = painted.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            EXPECT_EQ(qAlpha(painted.pixel(corner)), 0) << corner.x() << "," << corner.y();
        for (const QPoint edge : {QPoint(right / 2, 0), QPoint(0, bottom / 2), QPoint(right, bottom / 2)})
            EXPECT_EQ(painted.pixelColor(edge).rgb(), border.rgb()) << edge.x() << "," << edge.y();
        if (where == Ink::middle) {
            // The sample's ink is inside: the edges are those of a bare cell.
            for (int x = 0; x <= right; ++x)
                ASSERT_EQ(painted.pixel(x, 0), edges.pixel(x, 0)) << x;
            for (int y = 0; y <= bottom; ++y)
                ASSERT_EQ(painted.pixel(0, y), edges.pixel(0, y)) << y;
        }
        if (where == Ink::everywhere) {
            EXPECT_EQ(painted.pixelColor(right / 2, 30), ink);
        }
        if (where == Ink::topLeftCorner) {
            EXPECT_EQ(painted.pixelColor(5, 5), ink); // inside the curve, kept
        }
    }
}

// A cell partly under an opaque panel is repainted in parts (what the
// panel leaves of it): each part shows what the whole cell shows there, and
// nothing outside the parts is touched.
TEST(PreviewCellTest, APartOfTheCellPaintsAsTheWholeCellThere)
{
    CellUnderTest t;
    PreviewCell& cell = *t.cell;
    cell.setFontItem(cellTestItem("a"));
    cell.configure(PreviewCellState::initialConfig(), std::string("Title"));
    cell.showTitle();
    cell.renderIfNeeded({}, true);
    t.deliver(QColor(200, 0, 0));
    const QRect all = cell.rect();
    const QColor behind(90, 160, 230);
    const auto shot = [&](const QRegion& region) {
        QImage image(all.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(behind);
        // The region's top left lands at the offset given.
        cell.render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
        return image;
    };
    const QImage whole = shot(QRegion(all));
    struct Case {
        const char* name;
        QRegion region;
    };
    const Case cases[] = {
        {"all but a panel's corner over it", QRegion(all).subtracted(QRect(120, 0, 80, 60))},
        {"a band and a column apart", QRegion(0, 100, all.width(), 30).united(QRect(10, 0, 40, 60))},
        {"around a panel in the middle", QRegion(all).subtracted(QRect(40, 40, 100, 70))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage painted = shot(c.region);
        int differing = 0;
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x) {
                const QRgb expected = c.region.contains(QPoint(x, y)) ? whole.pixel(x, y) : behind.rgba();
                differing += painted.pixel(x, y) != expected;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(PreviewCellTest, TheTitleComesWithTheImageAndPlaceholdersShowItAtOnce)
{
    CellUnderTest t;
    PreviewCell& cell = *t.cell;
    cell.setFontItem(cellTestItem("a"));
    cell.setTitle("First");
    cell.renderIfNeeded({}, true);
    EXPECT_FALSE(cell.shownTitle());
    t.deliver();
    EXPECT_EQ(cell.shownTitle(), "First");

    cell.setTitle("Second");
    cell.setFontItem(cellTestItem("b"));
    cell.renderIfNeeded({}, true);
    EXPECT_EQ(cell.shownTitle(), "First");
    t.deliver();
    EXPECT_EQ(cell.shownTitle(), "Second");

    const std::size_t before = t.log->requests.size();
    cell.setFamilyCount(3);
    cell.reset("Loading");
    cell.renderIfNeeded({}, true);
    EXPECT_EQ(t.log->requests.size(), before); // no font: no render
    EXPECT_EQ(cell.shownTitle(), "Loading");
    EXPECT_FALSE(cell.image());
    EXPECT_TRUE(cell.familyButton()->isHidden());
    // A slot without a font shows no badge.
    EXPECT_EQ(cell.activationState(), CellConfig::Activation::hidden());
    EXPECT_EQ(cell.activationIndicator().iconColor.alpha(), 0);
}

TEST(PreviewCellTest, BordersFollowStateAndAFlashFallsBack)
{
    CellUnderTest t;
    PreviewCell& cell = *t.cell;
    const Theme& theme = PreviewCellLight::theme();
    cell.refresh(0);
    EXPECT_EQ(cell.borderColor(), theme.PreviewBorder);
    EXPECT_EQ(cell.borderWidth(), 1);

    cell.setSelection(Selection::full);
    cell.updateBorder();
    EXPECT_EQ(cell.borderColor(), theme.Selection);
    EXPECT_EQ(cell.borderWidth(), std::floor(1.5 * cell.devicePixelRatioF()) / cell.devicePixelRatioF());

    cell.setHighlight(Highlight::primaryFlash, 0.05);
    EXPECT_EQ(cell.borderColor(), theme.Primary);
    EXPECT_EQ(cell.borderWidth(), 2);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return cell.highlight() == Highlight::none; },
                                             std::chrono::milliseconds(2000)));
    EXPECT_EQ(cell.borderWidth(), std::floor(1.5 * cell.devicePixelRatioF()) / cell.devicePixelRatioF());

    cell.setHighlight(Highlight::regular, 0);
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(cell.highlight(), Highlight::regular); // only flashes fall back
    EXPECT_EQ(cell.borderColor(), theme.Highlight);

    cell.prepareForReuse();
    EXPECT_EQ(cell.selection(), Selection::none);
}

TEST(PreviewCellTest, PartsSitAtTheirEdgesInEitherDirection)
{
    CellUnderTest ltr({200, 160});
    ltr.cell->setFamilyCount(12);
    ltr.cell->setShowCompareButton(true);
    EXPECT_EQ(ltr.cell->familyButton()->x(), 172);
    EXPECT_EQ(ltr.cell->compareButton()->x(), 143);
    EXPECT_EQ(ltr.cell->familyButton()->text(), "12");
    EXPECT_EQ(ltr.cell->familyButton()->padding().left, 5);
    EXPECT_EQ(ltr.cell->titleRect(), QRectF(21, 9, 172 - 2 - 21, 21));
    ltr.cell->setFamilyCount(9);
    EXPECT_EQ(ltr.cell->familyButton()->padding().left, 7);
    ltr.cell->setFamilyCount(1);
    EXPECT_TRUE(ltr.cell->familyButton()->isHidden());
    EXPECT_EQ(ltr.cell->titleRect(), QRectF(21, 9, 200 - 6 - 21, 21));

    CellUnderTest rtl({300, 160}, Qt::RightToLeft);
    rtl.cell->setFamilyCount(4);
    EXPECT_EQ(rtl.cell->activationIndicator().iconFrame(), QRectF(282, 10, 14, 14));
    EXPECT_EQ(rtl.cell->familyButton()->x(), 3);
    EXPECT_EQ(rtl.cell->titleRect().right(), 279);
    EXPECT_EQ(rtl.cell->titleRect().left(), 3 + 25 + 2);
    EXPECT_TRUE(rtl.cell->activationIndicator().contains(QPointF(280, 10)));

    // With no compared font and no font, the compare button is on.
    ltr.cell->configure(PreviewCellState::initialConfig(), std::nullopt);
    EXPECT_TRUE(ltr.cell->compareButton()->isChecked());
    ltr.cell->setFontItem(cellTestItem("a"));
    ltr.cell->configure(PreviewCellState::initialConfig(), std::nullopt);
    EXPECT_FALSE(ltr.cell->compareButton()->isChecked());
}

// The family and compare buttons take the cell theme's colours in each
// state, not the desktop style's button look.
TEST(PreviewCellTest, TheButtonsPaintTheirStatesInTheCellThemesColours)
{
    CellUnderTest t({200, 160});
    PreviewCell& cell = *t.cell;
    const Theme& theme = PreviewCellLight::theme();
    cell.setFamilyCount(3);
    cell.setShowCompareButton(true);
    ColorButton& family = *cell.familyButton();
    ColorButton& compare = *cell.compareButton();
    compare.setChecked(false);

    struct Case {
        const char* what;
        ColorButton* button;
        bool down;
        SRGBColor color;
        std::optional<SRGBColor> fill;
    };
    const std::vector<Case> cases = {
        {"family, normal", &family, false, theme.Action, std::nullopt},
        {"family, pressed", &family, true, theme.ActionPressed, theme.InterfacePressed},
        {"compare off, normal", &compare, false, theme.Action, std::nullopt},
        // Its pressed icon takes the button's own pressed colour.
        {"compare off, pressed", &compare, true, Theme::current().ActionPressed, theme.InterfacePressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.button->setDown(c.down);
        EXPECT_EQ(c.button->currentColor(), toQColor(c.color));
        const auto fill = c.button->currentFillColor();
        EXPECT_EQ(fill.has_value(), c.fill.has_value());
        if (fill && c.fill)
            EXPECT_EQ(*fill, toQColor(*c.fill));
        c.button->setDown(false);
    }

    // Hovering changes nothing: the painted button is the normal one.
    const QImage idle = family.grab().toImage();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), family.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&family, &enter);
    EXPECT_EQ(family.grab().toImage(), idle);

    // On, the compare toggle sits on the interface fill; the family badge
    // shows no on state.
    compare.setChecked(true);
    ASSERT_TRUE(compare.currentFillColor());
    EXPECT_EQ(*compare.currentFillColor(), toQColor(theme.Interface));
    const QImage on = compare.grab().toImage();
    EXPECT_EQ(on.pixelColor(on.width() / 2, 2).rgb(), toQColor(theme.Interface).rgb());
}

TEST(PreviewCellTest, TheActivationLookHoldsAfterAChange)
{
    CellUnderTest t;
    PreviewCell& cell = *t.cell;
    const Theme& theme = PreviewCellLight::theme();
    cell.setActivationState(CellConfig::Activation::full(false));
    EXPECT_TRUE(cell.stickyActivationState());
    EXPECT_EQ(cell.activationIndicator().icon, QString::fromStdString(CellConfig::Activation::full(false).image(false)));
    EXPECT_EQ(cell.activationIndicator().iconColor, toQColor(theme.Primary));

    // Hovering the indicator would offer to deactivate, but the look holds.
    cell.setHoverPart(PreviewCellChrome::HoverPart::activation);
    cell.refresh(0);
    EXPECT_EQ(cell.activationIndicator().iconColor, toQColor(theme.Primary));
    // Setting the same state changes nothing.
    cell.setStickyActivationState(false);
    cell.setActivationState(CellConfig::Activation::full(false));
    EXPECT_FALSE(cell.stickyActivationState());
    cell.refresh(0);
    EXPECT_EQ(cell.activationIndicator().icon, QStringLiteral("minusMiniTemplate"));
    EXPECT_EQ(cell.activationIndicator().iconColor, toQColor(theme.Action));

    // A hidden state is fully transparent whatever the hover.
    cell.setActivationState(CellConfig::Activation::hidden());
    EXPECT_EQ(cell.activationIndicator().iconColor.alpha(), 0);
}

// A grid of cells as the overview shows them, in day and night.
TEST(PreviewCellTest, GridShots)
{
    for (DisplayTheme::Style style : {DisplayTheme::Style::day, DisplayTheme::Style::night}) {
        const Theme& built = Theme::builtIn(style);
        Theme::setCurrent(built);
        Theme::setCurrentContent(built);
        QWidget grid;
        auto* layout = new QGridLayout(&grid);
        layout->setSpacing(8);
        std::vector<std::unique_ptr<CellUnderTest>> cells;
        const char* names[] = {"Sample Regular", "Sample Italic", "Sample Bold", "Other Book", "Other Light",
                               "A Very Long Family Name Black Condensed"};
        for (int i = 0; i < 6; ++i) {
            auto t = std::make_unique<CellUnderTest>(QSize(170, 130));
            PreviewCell& cell = *t->cell;
            cell.setFixedSize(170, 130);
            layout->addWidget(&cell, i / 3, i % 3);
            cell.setFontItem(cellTestItem("font" + std::to_string(i)));
            DisplayConfig config = PreviewCellState::initialConfig();
            config.theme.style = style;
            cell.configure(config, std::nullopt);
            cell.setTitle(names[i]);
            cell.setFamilyCount(i < 3 ? 3 : 2);
            cell.setActivationState(i % 2 ? CellConfig::Activation::full(false) : CellConfig::Activation::inactive());
            cells.push_back(std::move(t));
        }
        grid.show();
        glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(20));
        for (auto& t : cells) {
            t->cell->renderIfNeeded({}, true);

            t->deliver(toQColor(built.PreviewTypography));
        }
        cells[1]->cell->setSelection(Selection::full);
        cells[4]->cell->setHoverPart(PreviewCellChrome::HoverPart::preview);
        for (auto& t : cells)
            t->cell->refresh(0);
        EXPECT_EQ(cells[1]->cell->borderColor(), built.Selection);
        EXPECT_EQ(cells[4]->cell->borderColor(), built.Interface);
        glyphora::testing::saveShot(grid, style == DisplayTheme::Style::day ? "cell-grid-day" : "cell-grid-night");
    }
    Theme::resetBuiltInsForTesting();
}

} // namespace
