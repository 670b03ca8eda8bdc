#pragma once
// The program's coordinator and main window over a temporary library (as the
// program tests build them), on the accessibility tests' private desktop,
// with a screen reader's view of this process: what the tests of this folder
// drive and read.

#include "AtspiDesktop.h"
#include "AtspiReader.h"

#include "AppLibraryWorld.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace glyphora {

struct AtspiWorld : AppLibraryWorld {
    x11test::AtspiReader reader;

    explicit AtspiWorld(const std::function<void()>& prepare = {},
                        const std::vector<std::string>& fonts = testing::TemporaryLibrary::defaultFonts())
        : AppLibraryWorld(fonts, nullptr, prepare)
    {
        // The start-up synchronisation changes what the lists show: over first.
        testing::processEventsUntil([&] { return log.count("Synchronizing done") > 0; });
        window().activateWindow();
        QApplication::setActiveWindow(&window());
        started = reader.start();
    }

    // The program's other windows (Settings, a pairing window) outlive its
    // main window: they close with the world, so that the next test reads
    // only its own.
    ~AtspiWorld()
    {
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown != &window() && shown->isVisible())
                shown->close();
    }

    bool started = false;

    // Types the key into the widget as the keyboard does. While a screen
    // reader listens, Qt first offers each key to it over the bus and hands
    // it to the widget on the answer: wait for the key's effect, not for
    // this call.
    static void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&widget, key, modifiers);
    }

    // The tree of the top-level window that shows `widget`, read now; a
    // failed read leaves the test with the reason.
    std::optional<x11test::AccessibleNode> windowTree(QWidget& widget)
    {
        if (auto tree = readWindow(widget))
            return tree;
        ADD_FAILURE() << "no window named \"" << widget.window()->windowTitle().toStdString()
                      << "\" on the accessibility bus: " << reader.failure().toStdString();
        return std::nullopt;
    }

    // The tree of the top-level window that shows `widget`, read now; none
    // while the bus shows no such window. Only a window on screen: one of
    // the same title that an earlier test closed may still be on the bus.
    std::optional<x11test::AccessibleNode> readWindow(QWidget& widget)
    {
        const QString title = widget.window()->windowTitle();
        for (const x11test::AccessibleNode& shown : reader.windows())
            if (shown.name == title && shown.has(QStringLiteral("showing")))
                return reader.tree(shown.path);
        return std::nullopt;
    }

    // The window's tree once `settled` holds for it. The tree a screen
    // reader reads may still change after what the test waited for (a pane
    // comes to rest, rows are laid out, a window comes or goes): it is read
    // again until it holds. When it never does, the last tree read, which
    // the test then finds wrong; none when no tree was read (and the test
    // has the reason).
    std::optional<x11test::AccessibleNode>
    settledTree(QWidget& widget, const std::function<bool(const x11test::AccessibleNode&)>& settled,
                int limitMs = 20000)
    {
        std::optional<x11test::AccessibleNode> last;
        testing::processEventsUntil(
            [&] {
                if (auto tree = readWindow(widget))
                    last = std::move(tree);
                return last && settled(*last);
            },
            limitMs);
        if (!last)
            return windowTree(widget);
        return last;
    }

    // Performs the action on the node that `pick` finds in the window's
    // tree, as a screen reader does, until `done` holds. Each press is made
    // on a path read just before it: a path read earlier may lead to
    // another node once the tree has changed. Pressing again what was
    // pressed changes nothing.
    bool pressUntil(QWidget& widget,
                    const std::function<const x11test::AccessibleNode*(const x11test::AccessibleNode&)>& pick,
                    const std::function<bool()>& done, const QString& action = QStringLiteral("Press"))
    {
        return testing::processEventsUntil([&] {
            if (done())
                return true;
            const auto tree = readWindow(widget);
            const x11test::AccessibleNode* node = tree ? pick(*tree) : nullptr;
            return node && reader.doAction(node->path, action) && testing::processEventsUntil(done, 3000);
        });
    }
};

// Skips the test with the reason when the desktop or the reader is missing.
#define GLYPHORA_NEED_ATSPI(world)                                                                                   \
    ASSERT_TRUE(x11test::atspiDesktop()) << x11test::atspiDesktopFailure();                                          \
    ASSERT_TRUE((world).started) << (world).reader.failure().toStdString()

} // namespace glyphora
