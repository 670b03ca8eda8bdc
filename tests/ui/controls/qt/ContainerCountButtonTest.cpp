#include "../../../library/ScriptedContainer.h"
#include "ControlTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/ContainerCountButton.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::controltest;
using glyphora::testing::ScriptedContainer;
using glyphora::testing::waitUntil;

namespace {

// Sets the list's number of rows and tells its subscribers.
void setCountAndNotify(ScriptedContainer& list, std::size_t count)
{
    CollectionChange::Update update;
    for (std::size_t row = list.rows.size(); row < count; ++row)
        update.insertions.push_back(static_cast<CollectionChange::Index>(row));
    for (std::size_t row = count; row < list.rows.size(); ++row)
        update.deletions.push_back(static_cast<CollectionChange::Index>(row));
    list.rows.resize(count);
    list.deliver(CollectionChange::update(update));
}

bool isBouncing(const QWidget& button)
{
    for (auto* animation : button.findChildren<QPropertyAnimation*>())
        if (animation->targetObject() == &button && animation->propertyName() == "pos")
            return true;
    return false;
}

struct CountButtonWindow {
    CountButtonWindow() : button(new ContainerCountButton(&window))
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(button);
        layout->addStretch();
        list->rows.resize(9);
        button->setContainer(list);
        window.resize(200, 40);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    ContainerCountButton* button;
    std::shared_ptr<ScriptedContainer> list = std::make_shared<ScriptedContainer>();
};

} // namespace

TEST(ContainerCountButton, TheWidthFollowsTheNumberOfDigitsOnly)
{
    CountButtonWindow w;
    ContainerCountButton& button = *w.button;
    EXPECT_EQ(button.text(), "9");
    const int nine = button.heldWidth();

    // 9 → 10: the width moves to the wider number over the animation.
    setCountAndNotify(*w.list, 10);
    EXPECT_EQ(button.text(), "10");
    const int ten = button.sizeHint().width();
    EXPECT_GT(ten, nine);
    EXPECT_TRUE(waitUntil([&] { return button.heldWidth() == ten; }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(button.width(), ten);

    // 10 → 11 (narrower in most fonts) and 11 → 14: not a pixel of change.
    for (std::size_t count : {11u, 14u, 10u}) {
        setCountAndNotify(*w.list, count);
        EXPECT_EQ(button.text(), QString::number(count));
        EXPECT_EQ(button.sizeHint().width(), ten);
        EXPECT_EQ(button.heldWidth(), ten);
    }
    EXPECT_TRUE(waitUntil([&] { return !button.attentionCopy(); }, std::chrono::milliseconds(4000)));
    glyphora::testing::saveShot(w.window, "count-button-10");

    // Down to 0: no digits, a narrower button at once under reduced motion.
    ReducedMotionInForce reduced;
    setCountAndNotify(*w.list, 0);
    EXPECT_EQ(button.text(), "");
    EXPECT_TRUE(waitUntil([&] { return button.heldWidth() == button.sizeHint().width(); }));
    EXPECT_LT(button.heldWidth(), ten);
}

TEST(ContainerCountButton, GrowthDrawsAttentionAndShrinkingNever)
{
    CountButtonWindow w;
    ContainerCountButton& button = *w.button;
    EXPECT_FALSE(button.attentionCopy()) << "the first count draws no attention";

    setCountAndNotify(*w.list, 5);
    EXPECT_FALSE(button.attentionCopy());
    EXPECT_FALSE(isBouncing(button));

    // A change that keeps the count changes nothing.
    w.list->deliver(CollectionChange::update({{}, {}, {0}}));
    EXPECT_FALSE(button.attentionCopy());

    setCountAndNotify(*w.list, 6);
    QPointer<ColorButton> flash = button.attentionCopy();
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->colors().normal, toQColor(Theme::current().Primary));
    EXPECT_FALSE(isBouncing(button)) << "flashing by default";

    // A growth while the flash shows replaces it.
    setCountAndNotify(*w.list, 7);
    EXPECT_NE(button.attentionCopy(), flash);
    EXPECT_TRUE(waitUntil([&] { return !flash; }, std::chrono::milliseconds(3000)));

    // once(bouncing, then: flashing): one bounce, flashes after it.
    button.attentionType = ContainerCountButton::AttentionType::once(
        ContainerCountButton::AttentionType::bouncing(), ContainerCountButton::AttentionType::flashing());
    setCountAndNotify(*w.list, 8);
    EXPECT_TRUE(isBouncing(button));
    EXPECT_FALSE(button.attentionType.next()) << "the follow-up is in force";
    EXPECT_TRUE(waitUntil([&] { return !isBouncing(button); }, std::chrono::milliseconds(3000)));
    setCountAndNotify(*w.list, 9);
    EXPECT_FALSE(isBouncing(button));
    EXPECT_TRUE(button.attentionCopy());
}

TEST(ContainerCountButton, AnotherListOrNoneEndsTheUpdatesOfTheFormer)
{
    CountButtonWindow w;
    ContainerCountButton& button = *w.button;
    auto other = std::make_shared<ScriptedContainer>();
    other->rows.resize(3);
    button.setContainer(other);
    EXPECT_EQ(button.text(), "3");
    setCountAndNotify(*w.list, 40);
    EXPECT_EQ(button.text(), "3");
    EXPECT_FALSE(button.attentionCopy());

    button.setContainer(nullptr);
    setCountAndNotify(*other, 12);
    EXPECT_EQ(button.text(), "3") << "the last number stays";
}
