#include "ManualTimedQueue.h"
#include "ui/Theme.h"
#include "ui/qt/ColorButton.h"
#include "ui/qt/ColorResolution.h"
#include "window/SequentialTyper.h"
#include "window/qt/CollectButton.h"
#include "window/qt/TyperKeyInput.h"

#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace glyphora;
using namespace std::chrono_literals;

TEST(TyperKeyInput, RealKeyPressesReachTheTyperAsTextOrNotAtAll)
{
    auto queue = std::make_shared<glyphora::testing::ManualTimedQueue>();
    std::vector<std::string> calls;
    SequentialTyper typer([&](const std::string& s) { calls.push_back(s); }, 0.2s, 0.8s, queue);
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool taken;
    };
    const Case cases[] = {
        {"a letter", Qt::Key_G, Qt::NoModifier, "g", true},
        {"left arrow", Qt::Key_Left, Qt::NoModifier, "", false},
        {"down arrow", Qt::Key_Down, Qt::NoModifier, "", false},
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)), false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", false},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, QString(QChar(0x01)), false},
        {"Alt+e", Qt::Key_E, Qt::AltModifier, QString::fromUtf8("\u00e9"), false},
        {"another letter", Qt::Key_O, Qt::ShiftModifier, "O", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(typer.interpretKeyEvent(typerKeyInput(event)), c.taken);
    }
    queue->advance(0.3s);
    EXPECT_EQ(calls, (std::vector<std::string>{"gO"}));
}

TEST(CollectButton, ShowsTheCollectedStateInTheThemesColours)
{
    int collects = 0;
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    std::unique_ptr<ColorButton> button(makeCollectButton(true, nullptr, image, [&] { ++collects; }));
    EXPECT_EQ(button->status(), ButtonStatus::active);
    EXPECT_FALSE(button->isBordered());
    EXPECT_TRUE(button->templateImage());
    EXPECT_EQ(button->colors().normal, toQColor(Theme::current().Label));
    EXPECT_EQ(button->fillColors().active, toQColor(Theme::current().PrimaryDim));
    EXPECT_EQ(button->fillColors().pressed, toQColor(Theme::current().Interface));
    button->click();
    EXPECT_EQ(collects, 1);

    // A reused button keeps its action: no second connection.
    EXPECT_EQ(makeCollectButton(false, button.get(), image, [&] { collects += 100; }), button.get());
    EXPECT_EQ(button->status(), ButtonStatus::normal);
    button->click();
    EXPECT_EQ(collects, 2);

    // Anything else offered for reuse is replaced by a new button.
    QLabel notAButton;
    std::unique_ptr<ColorButton> fresh(makeCollectButton(false, &notAButton, image, {}));
    EXPECT_NE(static_cast<QWidget*>(fresh.get()), &notAButton);
}
