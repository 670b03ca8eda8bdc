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
        const QString title = widget.window()->windowTitle();
        for (const x11test::AccessibleNode& shown : reader.windows())
            if (shown.name == title)
                return reader.tree(shown.path);
        ADD_FAILURE() << "no window named \"" << title.toStdString() << "\" on the accessibility bus: "
                      << reader.failure().toStdString();
        return std::nullopt;
    }
};

// Skips the test with the reason when the desktop or the reader is missing.
#define GLYPHORA_NEED_ATSPI(world)                                                                                   \
    ASSERT_TRUE(x11test::atspiDesktop()) << x11test::atspiDesktopFailure();                                          \
    ASSERT_TRUE((world).started) << (world).reader.failure().toStdString()

} // namespace glyphora
