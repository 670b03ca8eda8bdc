// The overview's list in the assembled window shows each font's kind icon in
// its Kind cell: over fonts of several formats (TrueType, OpenType with CFF
// outlines, a collection, a variable face, WOFF2) each
// font row's Kind cell holds the whole icon of its own format, in the light
// and in the dark theme, and no other format's icon.

#include "AppLibraryWorld.h"
#include "AppThemeFixture.h"
#include "app/qt/ApplicationTheme.h"
#include "foundation/Preferences.h"
#include "lists/FontTableColumn.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/OutlineView.h"
#include "qt/SaveShot.h"
#include "storage/Database.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "window/qt/OverviewTableController.h"

#include <QDBusConnection>
#include <QHeaderView>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace glyphora {
namespace {

using Style = DisplayTheme::Style;

// The kinds of the fixture's files, and the colour of each kind's icon
// (its frame and letters) in the light and in the dark theme.
struct KindLook {
    const char* name;
    QColor light;
    QColor dark;
};
const KindLook trueType{"TrueType", QColor(0x2a64b8), QColor(0x85b2f2)};
const KindLook openType{"OpenType", QColor(0x2f7d3b), QColor(0x7fcf8a)};
const KindLook postScript{"PostScript", QColor(0xb5542a), QColor(0xf0a07c)};
const KindLook variable{"Var", QColor(0x1c7f86), QColor(0x74cfd6)};
const KindLook woff{"Woff", QColor(0x7a4fb5), QColor(0xb998e6)};
const KindLook* const allLooks[] = {&trueType, &openType, &postScript, &variable, &woff};

// The kind a fixture file shows, by its file: plain TrueType and OpenType
// with TrueType outlines look alike.
const KindLook& lookOfFile(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    if (name.find("Variable") != std::string::npos)
        return variable;
    const std::string extension = file.extension().string();
    if (extension == ".pfb")
        return postScript;
    if (extension == ".otf")
        return openType;
    if (extension == ".woff2")
        return woff;
    return trueType;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pixels of the area in about the colour; a small tolerance tells the
// dark theme's bluish TrueType and Var icons apart.
int countNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 60)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && near(pixel, colour, tolerance))
                ++count;
        }
    return count;
}

// How many pixels of the icon itself are in its colour, at the icon's size
// in device-independent pixels: a cell showing the whole icon has about as many.
int iconInk(const KindLook& look, bool dark)
{
    const std::string name = std::string("kind") + look.name + (dark ? "Dark" : "Light");
    QImage icon = ImageResourceCache::load(ImageResource{name});
    if (icon.isNull())
        return 0;
    icon = icon.scaled(icon.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage onWhite(icon.size(), QImage::Format_ARGB32);
    onWhite.fill(dark ? Qt::black : Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, icon);
    painter.end();
    return countNear(onWhite, onWhite.rect(), dark ? look.dark : look.light);
}

// Starts in the day theme, the indicators as the platform's style draws them.
class AppTableKindIcons : public testing::AppThemeTest {
protected:
    AppTableKindIcons() : AppThemeTest(ThemeManager::ThemeSetting::persistent(Style::day), false) {}
};

} // namespace

TEST_F(AppTableKindIcons, EachFontRowShowsTheIconOfItsOwnKindInLightAndDark)
{
    const std::vector<std::string> fixtures{"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestCFF-Regular.otf",
                                            "GlyphoraTest.ttc",                 "GlyphoraTestVariable.ttf",
                                            "GlyphoraTest-Regular.woff2"};
    AppLibraryWorld w(fixtures, manager(), [] {
        Preferences& prefs = Preferences::shared();
        prefs.set(false, Preferences::collapseFamilies());
        prefs.set(false, Preferences::hideMissingGlyphs());
        prefs.set(Preferences::Data{}, Preferences::overviewTableColumns());
        Ordering{Ordering::Key::fontType, true}.save();
        Overview::save(Overview::Display::list, prefs);
    });
    w.window().resize(1100, 700);

    // Which kind each stored font is, by its file.
    std::map<std::string, const KindLook*> expected;
    {
        auto db = Database::open();
        for (const ManagedFont& font : w.library.fonts()) {
            const auto file = font.fileURL(*db);
            ASSERT_TRUE(file) << font.name;
            expected[font.id] = &lookOfFile(*file);
        }
    }
    ASSERT_GE(expected.size(), fixtures.size());

    auto list = [&] {
        const auto& overview = w.coordinator->overviewCoordinator()->overview;
        return dynamic_cast<OverviewTableController*>(overview->controller().get());
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return list() && list()->tableModel().rowCount() > 0; }));
    FontTableModel& table = list()->tableModel();
    OutlineView& view = *list()->tableDelegate().outlineView();
    const int kindColumn = table.column(FontTableColumn::fontType);
    ASSERT_GE(kindColumn, 0) << "the Kind column shows in a new list";

    // Every font row, with its font id.
    auto fontRows = [&] {
        std::vector<QModelIndex> rows;
        for (QModelIndex row = table.index(0, 0); row.isValid(); row = view.indexBelow(row))
            if (!row.data(FontTableModel::groupRole).toBool())
                rows.push_back(row);
        return rows;
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return fontRows().size() >= expected.size(); }));

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        manager()->set(ThemeManager::ThemeSetting::persistent(dark ? Style::night : Style::day));
        QCoreApplication::processEvents();
        ASSERT_EQ(Theme::current().isDark, dark);
        const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = shot.devicePixelRatio();
        std::set<const KindLook*> seen;
        for (const QModelIndex& row : fontRows()) {
            const std::string id = row.data(FontTableModel::fontIDRole).toString().toStdString();
            ASSERT_TRUE(expected.count(id)) << id;
            const KindLook& look = *expected[id];
            SCOPED_TRACE(look.name);
            const QModelIndex cell = row.siblingAtColumn(kindColumn);
            const QRect rect = view.visualRect(cell);
            ASSERT_TRUE(view.viewport()->rect().contains(rect)) << "the row is on screen";
            const QRect pixels = QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toRect();
            const int whole = iconInk(look, dark) * ratio * ratio;
            ASSERT_GT(whole, 20);
            const int shown = countNear(shot, pixels, dark ? look.dark : look.light);
            EXPECT_GE(shown, whole * 7 / 10) << "the whole icon of its kind, " << shown << " of " << whole;
            for (const KindLook* other : allLooks) {
                if (other != &look) {
                    EXPECT_LT(countNear(shot, pixels, dark ? other->dark : other->light, 24), whole / 5)
                        << "no " << other->name << " icon";
                }
            }
            // The icon stands in the cell's row, above its text's end: the
            // cell keeps its text after it.
            EXPECT_FALSE(cell.data().toString().isEmpty());
            seen.insert(&look);
        }
        // Every kind of the fixture: all but PostScript, whose icon the
        // column's own tests choose (no Type 1 fixture imports here).
        EXPECT_EQ(seen.size(), std::size(allLooks) - 1) << "every kind of the fixture is shown";
        testing::saveShot(w.window(), dark ? "app-table-kind-icons-dark" : "app-table-kind-icons-light");
    }
}

} // namespace glyphora
