// The toolbar's search field slides wider as the user clicks into it and
// narrower as the user leaves it: the field moves alone, its trailing edge
// where the toolbar ends, while the controls beside it are placed once and
// the toolbar is not laid out at each frame; the slide ends where the field
// and the controls stand without motion.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/SearchFieldWidth.h"
#include "app/qt/ShellMainWindow.h"
#include "app/qt/ToolbarSearch.h"
#include "search/qt/SearchController.h"
#include "sidebar/qt/TokenSearchField.h"
#include "ui/timing/ReducedMotion.h"
#include "window/qt/ToolsBar.h"

#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace glyphora {
namespace {

// Where the field and a control beside it stand at each of the field's
// moves, and how often the toolbar was laid out.
class SlideFrames final : public QObject {
public:
    SlideFrames(QWidget& field, QWidget& beside, QWidget& bar) : field_(&field), beside_(&beside), bar_(&bar)
    {
        field.installEventFilter(this);
        bar.installEventFilter(this);
    }
    std::vector<QRect> fields;
    std::set<int> besides;
    int layouts = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == field_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
            fields.push_back(field_->geometry());
            besides.insert(beside_->x());
        }
        if (watched == bar_ && event->type() == QEvent::LayoutRequest)
            ++layouts;
        return false;
    }

private:
    QWidget* field_;
    QWidget* beside_;
    QWidget* bar_;
};

// Animations take no time while it lives.
class WithoutMotion {
public:
    WithoutMotion() { ReducedMotion::installDesktopSetting(std::make_shared<const Still>()); }
    ~WithoutMotion() { ReducedMotion::installDesktopSetting(nullptr); }

private:
    struct Still final : DesktopMotionSetting {
        std::optional<bool> animationsEnabled() const override { return false; }
    };
};

struct SlideWorld : AppLibraryWorld {
    TokenSearchField& field() const { return factory->toolbarSearch()->controller().searchField(); }
    ToolsBar& bar() const { return factory->mainWindow()->tools(); }
    QWidget& beside() const { return *bar().findChild<QWidget*>(QStringLiteral("quickCollectionToggle")); }
    QWidget& elsewhere() const { return *outline().viewport(); }
    bool settled() const { return field().width() == int(factory->toolbarSearch()->width().targetWidth()); }
    void focus(QWidget& target)
    {
        window().activateWindow();
        target.setFocus();
    }
};

TEST(AppSearchFieldSlide, TheFieldSlidesAloneBetweenTheWidthsItHasWithoutMotion)
{
    // Where everything stands without motion, idle and edited.
    QRect idleField, editedField;
    int idleBeside = 0, editedBeside = 0;
    {
        WithoutMotion still;
        SlideWorld w;
        w.window().resize(1000, 600);
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.field().width() == 100; }));
        idleField = w.field().geometry();
        idleBeside = w.beside().x();
        w.focus(w.field());
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.field().width() == 320; }));
        editedField = w.field().geometry();
        editedBeside = w.beside().x();
    }
    ASSERT_EQ(idleField.right(), editedField.right());
    ASSERT_GT(idleBeside, editedBeside);

    ReducedMotion::installDesktopSetting(nullptr);
    SlideWorld w;
    w.window().resize(1000, 600);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.field().width() == 100; }));
    EXPECT_EQ(w.field().geometry(), idleField);
    EXPECT_EQ(w.beside().x(), idleBeside);
    struct Case {
        const char* name;
        bool edit;
        QRect from, to;
        int besideFrom, besideTo;
    };
    for (const Case& c : {Case{"clicked into", true, idleField, editedField, idleBeside, editedBeside},
                          Case{"left", false, editedField, idleField, editedBeside, idleBeside}}) {
        SCOPED_TRACE(c.name);
        SlideFrames frames(w.field(), w.beside(), w.bar());
        c.edit ? w.focus(w.field()) : w.focus(w.elsewhere());
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.field().hasFocus() == c.edit; }));
        // The slide ends with the field and the control beside it where they stand without motion.
        ASSERT_TRUE(testing::processEventsUntil([&] {
            return w.settled() && w.field().geometry() == c.to && w.beside().x() == c.besideTo;
        })) << w.field().width() << " beside at " << w.beside().x();
        // It slid: many widths between the two, its trailing edge still.
        std::set<int> widths;
        for (const QRect& frame : frames.fields) {
            widths.insert(frame.width());
            EXPECT_EQ(frame.right(), c.to.right());
            EXPECT_GE(frame.width(), std::min(c.from.width(), c.to.width()));
            EXPECT_LE(frame.width(), std::max(c.from.width(), c.to.width()));
        }
        EXPECT_GT(widths.size(), 3u);
        // The control beside it moved once, and the toolbar was laid out for that alone.
        EXPECT_LE(frames.besides.size(), 2u);
        EXPECT_LE(frames.layouts, 2);
        // A fresh layout of the toolbar moves nothing: the slide ended where the layout has it.
        w.bar().layout()->invalidate();
        w.bar().layout()->activate();
        EXPECT_EQ(w.field().geometry(), c.to);
        EXPECT_EQ(w.beside().x(), c.besideTo);
    }
}

} // namespace
} // namespace glyphora
