#include "ManualTimedQueue.h"
#include "window/SequentialTyper.h"
#include "window/qt/TyperKeyInput.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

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

namespace {

// A view that records the keys that reach its own handling.
class KeyRecordingView : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The modifier keys pressed on their own are no keys of the test's.
        if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Shift && event->key() != Qt::Key_Alt)
            keys.push_back(event->key());
    }
};

} // namespace

// On a view, the filter hands the typer every key press first: text it
// takes never reaches the view, every other key does, and the typed text
// reaches the action once per burst.
TEST(TyperKeyFilter, TheTyperSeesEveryKeyBeforeTheViewAndKeepsWhatItTakes)
{
    auto queue = std::make_shared<glyphora::testing::ManualTimedQueue>();
    std::vector<std::string> calls;
    KeyRecordingView view;
    TyperKeyFilter filter(view, [&](const std::string& s) { calls.push_back(s); }, queue);
    QTest::keyClicks(&view, "Ga");
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Return);
    queue->advance(0.3s);
    EXPECT_EQ(calls, (std::vector<std::string>{"Ga "}));
    EXPECT_EQ(view.keys, (std::vector<int>{Qt::Key_Down, Qt::Key_B, Qt::Key_Return}));
    // Forgotten after the reset delay: a space starts no sequence and reaches the view.
    queue->advance(1s);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(view.keys.back(), Qt::Key_Space);
}
