// The icon cache: every icon the program names ships and loads, each icon
// and each tint is made once, and a tint is drawn as the cache promises
// (shape only for templates and opaque colours, the image showing through a
// translucent tint otherwise), checked on a 2 × 2 picture of known pixels.

#include "ui/theme/FontKindIcon.h"
#include "ui/theme/qt/ImageResourceCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace glyphora;

namespace {

// A bundle folder holding one 2 × 2 picture: opaque red on the top row,
// transparent below.
class SwatchBundle {
public:
    SwatchBundle()
    {
        QImage swatch(2, 2, QImage::Format_ARGB32);
        swatch.fill(Qt::transparent);
        swatch.setPixelColor(0, 0, QColor(255, 0, 0));
        swatch.setPixelColor(1, 0, QColor(255, 0, 0));
        swatch.save(folder.filePath(QStringLiteral("swatch.png")));
        swatch.save(folder.filePath(QStringLiteral("swatchTemplate.png")));
    }
    ImageResource resource(const char* name) const { return {name, folder.path().toStdString()}; }

    QTemporaryDir folder;
};

bool closeTo(const QColor& found, int red, int green, int blue, int alpha)
{
    return std::abs(found.red() - red) <= 2 && std::abs(found.green() - green) <= 2 &&
           std::abs(found.blue() - blue) <= 2 && std::abs(found.alpha() - alpha) <= 2;
}

TEST(ImageResourceCache, EveryIconTheProgramNamesShipsAndLoads)
{
    std::vector<ImageResource> named = ImageResource::all();
    named.insert(named.end(), allKindIcons().begin(), allKindIcons().end());
    for (const ImageResource& resource : named) {
        SCOPED_TRACE(resource.name);
        const QImage loaded = ImageResourceCache::load(resource);
        ASSERT_FALSE(loaded.isNull());
        EXPECT_GE(loaded.deviceIndependentSize().width(), 10);
        // Something is drawn: at least one pixel is not transparent.
        bool painted = false;
        for (int y = 0; y < loaded.height() && !painted; ++y)
            for (int x = 0; x < loaded.width() && !painted; ++x)
                painted = qAlpha(loaded.pixel(x, y)) > 0;
        EXPECT_TRUE(painted);
        EXPECT_FALSE(ImageResourceCache::menuIcon(resource).isNull());
    }
    EXPECT_TRUE(ImageResource::hashtagMiniTemplate.isTemplate());
}

TEST(ImageResourceCache, AnIconAndEachTintAreMadeOnce)
{
    auto& cache = ImageResourceCache::shared();
    const auto& icon = ImageResource::hashtagMiniTemplate;
    EXPECT_EQ(&cache.resource(icon), &cache.resource(icon));
    EXPECT_EQ(cache.resource(icon).base.cacheKey(), cache.resource(icon).base.cacheKey());

    const QColor red(255, 0, 0);
    EXPECT_EQ(cache.image(icon, red).cacheKey(), cache.image(icon, QColor(255, 0, 0)).cacheKey());
    // The same colour in another model is another tint.
    EXPECT_NE(cache.image(icon, red).cacheKey(), cache.image(icon, red.toHsv()).cacheKey());
    EXPECT_NE(ImageResourceCache::colorKey(red), ImageResourceCache::colorKey(red.toHsv()));

    // Keyed copies: one per key, and changing one leaves the base alone.
    QImage first = cache.cachedCopy(icon, QStringLiteral("first"));
    EXPECT_EQ(first.cacheKey(), cache.cachedCopy(icon, QStringLiteral("first")).cacheKey());
    EXPECT_NE(first.cacheKey(), cache.cachedCopy(icon, QStringLiteral("second")).cacheKey());
    const QImage baseBefore = cache.resource(icon).base;
    first.fill(Qt::green);
    EXPECT_EQ(cache.resource(icon).base, baseBefore);
}

TEST(ImageResourceCache, TintsReplaceTheShapesColourAndLetATranslucentOneShowTheImage)
{
    SwatchBundle bundle;
    auto& cache = ImageResourceCache::shared();
    struct Case {
        const char* name;
        const char* image;
        QColor tint;
        int red, green, blue, alpha;
    };
    const Case cases[] = {
        {"opaque tint: a silhouette", "swatch", QColor(0, 0, 255), 0, 0, 255, 255},
        {"half tint on a template: a half-strong silhouette", "swatchTemplate", QColor(0, 0, 255, 128), 0, 0, 255,
         128},
        // Blue at half strength, then the red image at 1 − 0.5 over it.
        {"half tint on an image: the image shows through", "swatch", QColor(0, 0, 255, 128), 170, 0, 85, 191},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage tinted = cache.image(bundle.resource(c.image), c.tint);
        ASSERT_EQ(tinted.size(), QSize(2, 2));
        for (int x = 0; x < 2; ++x) {
            EXPECT_TRUE(closeTo(tinted.pixelColor(x, 0), c.red, c.green, c.blue, c.alpha))
                << tinted.pixelColor(x, 0).name(QColor::HexArgb).toStdString();
            // Where the image is empty the tint leaves nothing.
            EXPECT_EQ(tinted.pixelColor(x, 1).alpha(), 0);
        }
    }
}

} // namespace
