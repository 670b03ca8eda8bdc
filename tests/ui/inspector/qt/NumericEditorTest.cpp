#include "ThemedShots.h"
#include "qt/EventWaits.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/inspector/qt/NumericEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

using namespace glyphora;

namespace {

struct NumericEditorProbe {
    std::vector<double> writes;
    NumericEditor::Write writer()
    {
        return [this](double value) { writes.push_back(value); };
    }
};

void numericMouse(NumericEditor& editor, QEvent::Type type, double x)
{
    const QPointF local(x, 3);
    QMouseEvent event(type, local, editor.mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
    QApplication::sendEvent(&editor, &event);
}

NumericEditor::Parameters sizeParameters(bool logarithmic)
{
    NumericEditor::Parameters parameters;
    parameters.name = QStringLiteral("Size");
    parameters.suffix = QStringLiteral("pt");
    parameters.minValue = 6;
    parameters.maxValue = 96;
    parameters.gestureScale = 200;
    parameters.gestureDecimals = 1;
    parameters.isLogarithmic = logarithmic;
    return parameters;
}

} // namespace

TEST(NumericEditor, DragsOnItsScaleRoundedAndClampedWritingOnlyChanges)
{
    struct Case {
        const char* name;
        NumericEditor::Parameters parameters;
        double start;
        std::vector<double> moves; // px from the press
        std::vector<double> writes;
    };
    NumericEditor::Parameters signedRange = sizeParameters(false);
    signedRange.minValue = -1;
    signedRange.maxValue = 1;
    const Case cases[] = {
        {"logarithmic: 24 to 48", sizeParameters(true), 24, {50}, {48}},
        {"linear: 24 to 46.5", sizeParameters(false), 24, {50}, {46.5}},
        {"a press alone rewrites the value rounded", sizeParameters(false), 24.26, {}, {24.3}},
        {"past the end the bound is written once", sizeParameters(false), 90, {10, 100, 200}, {94.5, 96}},
        {"-0.04 is written as +0", signedRange, 0.3, {-34}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumericEditorProbe probe;
        NumericEditor editor(c.parameters, c.start, probe.writer());
        editor.resize(240, 30);
        numericMouse(editor, QEvent::MouseButtonPress, 3);
        EXPECT_TRUE(editor.isDragging());
        EXPECT_TRUE(editor.isActive());
        // The number cannot be clicked during a drag.
        EXPECT_TRUE(editor.field()->testAttribute(Qt::WA_TransparentForMouseEvents));
        for (double dx : c.moves)
            numericMouse(editor, QEvent::MouseMove, 3 + dx);
        numericMouse(editor, QEvent::MouseButtonRelease, 3);
        EXPECT_FALSE(editor.isDragging());
        EXPECT_FALSE(editor.field()->testAttribute(Qt::WA_TransparentForMouseEvents));
        ASSERT_EQ(probe.writes.size(), c.writes.size());
        for (std::size_t index = 0; index < c.writes.size(); ++index) {
            EXPECT_NEAR(probe.writes[index], c.writes[index], 1e-9);
            EXPECT_FALSE(std::signbit(probe.writes[index]) && probe.writes[index] == 0) << "negative zero";
        }
    }
}

TEST(NumericEditor, ArrowKeysStepFromTheMainQueue)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        double expected;
    };
    const Case cases[] = {
        {"up steps 1", Qt::Key_Up, Qt::NoModifier, 51},
        {"down steps 1", Qt::Key_Down, Qt::NoModifier, 49},
        {"shift steps 10", Qt::Key_Up, Qt::ShiftModifier, 60},
        {"alt steps 0.1", Qt::Key_Up, Qt::AltModifier, 50.1},
        {"alt wins over shift", Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, 50.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumericEditor::Parameters parameters = sizeParameters(false);
        parameters.minValue = 0;
        parameters.maxValue = 100;
        parameters.gestureDecimals = 0;
        NumericEditorProbe probe;
        NumericEditor editor(parameters, 50, probe.writer());
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(editor.field(), &press);
        EXPECT_TRUE(press.isAccepted());
        // Not inside the key's handling: from the main queue.
        EXPECT_TRUE(probe.writes.empty());
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !probe.writes.empty(); }));
        EXPECT_NEAR(editor.value(), c.expected, 1e-9);
    }
}

TEST(NumericEditor, TypedNumbersAreClampedAndOthersIgnored)
{
    struct Case {
        const char* typed;
        std::vector<double> writes;
        double value;
    };
    const Case cases[] = {{"50", {50}, 50}, {"500", {96}, 96}, {"abc", {}, 24}, {"24", {}, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        NumericEditorProbe probe;
        NumericEditor editor(sizeParameters(false), 24, probe.writer());
        editor.field()->setText(QString::fromUtf8(c.typed));
        emit editor.field()->editingFinished();
        EXPECT_EQ(probe.writes, c.writes);
        EXPECT_DOUBLE_EQ(editor.value(), c.value);
        EXPECT_EQ(editor.field()->text(), QLocale().toString(c.value, 'f', 1));
    }
}

TEST(NumericEditor, ShowsItsFillOnlyWhileActive)
{
    // Alpha of the painted row at a point: the fill behind the row, the bar
    // over its first part.
    const auto alphaAt = [](NumericEditor& editor, int x) {
        QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        editor.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image.pixelColor(x, 3).alpha();
    };
    NumericEditor::Parameters parameters = sizeParameters(false);
    parameters.minValue = 0;
    parameters.maxValue = 100;
    NumericEditor editor(parameters, 50, {});
    editor.resize(200, 30);
    EXPECT_FALSE(editor.isActive());
    EXPECT_EQ(alphaAt(editor, 50), 0);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), editor.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&editor, &enter);
    EXPECT_TRUE(editor.isHovering());
    EXPECT_TRUE(editor.isActive());
    const int bar = alphaAt(editor, 50);
    const int rest = alphaAt(editor, 150);
    EXPECT_GT(rest, 0);
    EXPECT_GT(bar, rest);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&editor, &leave);
    EXPECT_FALSE(editor.isActive());
}

TEST(NumericEditor, TakesTheThemesColoursWhenRepainted)
{
    NumericEditor editor(sizeParameters(false), 24, {});
    editor.resize(240, 30);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* name = editor.findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    const auto nameColour = [&] { return name->palette().color(QPalette::WindowText).rgb(); };
    EXPECT_EQ(nameColour(), toQColor(Theme::day().Label).rgb());

    Theme::setCurrent(Theme::night());
    editor.update();
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return nameColour() == toQColor(Theme::night().Label).rgb(); }));
    Theme::setCurrent(Theme::day());
}

TEST(NumericEditor, Shots)
{
    glyphora::testing::saveThemedShots(
        QStringLiteral("numeric-editor"), QSize(260, 50),
        [](QWidget* host) {
            NumericEditor::Parameters parameters = sizeParameters(true);
            parameters.prefix = QStringLiteral("≈");
            return new NumericEditor(parameters, 24, {}, host);
        },
        [](QWidget* control) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(control, &enter);
        });
}
