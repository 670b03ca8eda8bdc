// The shared fitting of windows into the screen's available area (here a
// 800 x 500 area under a 30-px panel, as a 1600 x 1000 screen at scale 2
// gives): once windows are kept on the screen, a window or dialog that shows
// lies inside the area, whatever the size, place or minimum it had.

#include "ui/frames/qt/WindowPlacer.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace glyphora;

namespace {

const QRect smallArea(0, 30, 800, 500);

struct SmallArea {
    SmallArea()
    {
        windowplacer::setAreaForTesting(smallArea);
        windowplacer::keepWindowsOnScreen();
    }
    ~SmallArea() { windowplacer::setAreaForTesting(std::nullopt); }
};

// A window whose layout asks for at least `minimum`.
std::unique_ptr<QWidget> windowNeeding(QSize minimum, Qt::WindowType type = Qt::Window)
{
    auto window = std::make_unique<QWidget>(nullptr, type);
    auto* layout = new QVBoxLayout(window.get());
    auto* content = new QLabel(QStringLiteral("content"));
    content->setMinimumSize(minimum);
    layout->addWidget(content);
    return window;
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    // What stays of the window's own wishes once fitted.
    bool fixed = false;
};

const Case cases[] = {
    {"a default size wider and taller than the area",
     [] {
         auto window = windowNeeding({100, 100});
         window->resize(1760, 1500);
         return window;
     }},
    {"a place off the area's right and bottom edges",
     [] {
         auto window = windowNeeding({100, 100});
         window->setGeometry(700, 450, 300, 200);
         return window;
     }},
    {"a layout's minimum larger than the area",
     [] { return windowNeeding({880, 600}); }},
    {"a fixed size taller than the area",
     [] {
         auto window = windowNeeding({100, 100});
         window->setFixedSize(800, 540);
         return window;
     },
     true},
    {"a dialog above the area's top",
     [] {
         auto dialog = windowNeeding({300, 200}, Qt::Dialog);
         dialog->move(100, -50);
         return dialog;
     }},
};

TEST(WindowPlacer, EveryWindowThatShowsFitsTheAvailableArea)
{
    SmallArea area;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        std::unique_ptr<QWidget> window = item.make();
        window->show();
        EXPECT_TRUE(smallArea.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        EXPECT_LE(window->minimumWidth(), smallArea.width());
        EXPECT_LE(window->minimumHeight(), smallArea.height());
        if (item.fixed) {
            EXPECT_EQ(window->minimumSize(), window->maximumSize());
        }
        window->close();
    }
}

TEST(WindowPlacer, AWindowThatFitsKeepsItsFrame)
{
    SmallArea area;
    auto window = windowNeeding({100, 100});
    window->setGeometry(120, 80, 400, 300);
    window->show();
    EXPECT_EQ(window->geometry(), QRect(120, 80, 400, 300));
    EXPECT_EQ(window->minimumSize(), window->minimumSizeHint());
}

TEST(WindowPlacer, PopupsPlaceThemselves)
{
    SmallArea area;
    auto popup = windowNeeding({100, 100}, Qt::Popup);
    popup->setGeometry(750, 480, 200, 150);
    popup->show();
    EXPECT_EQ(popup->geometry(), QRect(750, 480, 200, 150));
    popup->close();
}

} // namespace

// A shown window whose size changes is kept on the area, decorations
// included, once the change is done; a window only moved keeps the place it
// was moved to.
TEST(WindowPlacer, AShownWindowIsKeptOnTheAreaWhenItsSizeChanges)
{
    SmallArea area;
    struct Change {
        const char* name;
        QRect from;
        std::function<void(QWidget&)> change;
        // The content's geometry expected, given the decorations' margins.
        std::function<QRect(const QMargins&)> expected;
    };
    const Change changes[] = {
        {"grows at its bottom near the area's bottom edge", QRect(100, 300, 400, 200),
         [](QWidget& window) { window.resize(400, 320); },
         [](const QMargins& frame) { return QRect(100, smallArea.bottom() + 1 - frame.bottom() - 320, 400, 320); }},
        {"grows wider and taller than the area", QRect(100, 100, 400, 200),
         [](QWidget& window) { window.resize(1000, 700); },
         [](const QMargins& frame) { return smallArea.marginsRemoved(frame); }},
        {"grows and still fits", QRect(100, 100, 400, 200), [](QWidget& window) { window.resize(450, 250); },
         [](const QMargins&) { return QRect(100, 100, 450, 250); }},
        {"is moved partly off the area", QRect(100, 100, 400, 200), [](QWidget& window) { window.move(600, 400); },
         [](const QMargins& frame) { return QRect(600 + frame.left(), 400 + frame.top(), 400, 200); }},
    };
    for (const Change& item : changes) {
        SCOPED_TRACE(item.name);
        auto window = windowNeeding({100, 100});
        window->setGeometry(item.from);
        window->show();
        ASSERT_EQ(window->geometry(), item.from);
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        item.change(*window);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QRect expected = item.expected(frame);
        EXPECT_EQ(window->geometry(), expected)
            << window->geometry().x() << "," << window->geometry().y() << " " << window->geometry().width() << "x"
            << window->geometry().height() << " for " << expected.x() << "," << expected.y() << " "
            << expected.width() << "x" << expected.height();
        window->close();
    }
}
