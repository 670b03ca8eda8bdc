#include "ui/controls/qt/PathControl.h"

#include "platform/facilities/desktop/ItemRevealing.h"

#include "qt/SaveShot.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

class PathControlRecordingReveal final : public ItemRevealing {
public:
    std::vector<std::vector<std::filesystem::path>> calls;
    bool showItems(const std::vector<std::filesystem::path>& items) override
    {
        calls.push_back(items);
        return true;
    }
};

} // namespace

TEST(PathControlTest, DoubleClickingAComponentRevealsItsPathAndTheControlTakesNoFocus)
{
    auto reveal = std::make_shared<PathControlRecordingReveal>();
    PathControl control("/home/me/Fonts/<i>Bold &amp; Co.otf", std::string("/home/me/Fonts/"), reveal);
    control.resize(400, 30);
    control.show();

    ASSERT_EQ(control.buttons().size(), 2u);
    EXPECT_EQ(control.buttons()[0]->text(), "Fonts");
    EXPECT_EQ(control.buttons()[1]->text(), "<i>Bold &&amp; Co.otf") << "no shortcut mark";
    EXPECT_EQ(control.buttons()[0]->property("path").toString(), "/home/me/Fonts");
    EXPECT_EQ(control.focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(control.buttons()[0], Qt::LeftButton);
    EXPECT_TRUE(reveal->calls.empty()) << "a single click reveals nothing";
    EXPECT_FALSE(control.buttons()[0]->hasFocus());

    QTest::mouseDClick(control.buttons()[0], Qt::LeftButton);
    ASSERT_EQ(reveal->calls.size(), 1u);
    EXPECT_EQ(reveal->calls[0], std::vector<std::filesystem::path>{"/home/me/Fonts"});

    const QPoint onFile = control.buttons()[1]->geometry().center();
    EXPECT_EQ(control.pathAt(onFile), "/home/me/Fonts/<i>Bold &amp; Co.otf");
    EXPECT_EQ(control.pathAt(QPoint(-5, -5)), std::nullopt);
    EXPECT_FALSE(control.reveal(2));
    glyphora::testing::saveShot(control, "path-control");
}

TEST(PathControlTest, KeysMoveTheCurrentComponentAndAskForItsMenu)
{
    struct Case {
        Qt::LayoutDirection direction;
        Qt::Key towardsRoot;
    };
    for (const Case& c : {Case{Qt::LeftToRight, Qt::Key_Left}, Case{Qt::RightToLeft, Qt::Key_Right}}) {
        auto reveal = std::make_shared<PathControlRecordingReveal>();
        PathControl control("/home/me/Fonts/A.otf", std::nullopt, reveal);
        control.setLayoutDirection(c.direction);
        control.resize(400, 30);
        control.show();
        ASSERT_EQ(control.buttons().size(), 5u); // "/", home, me, Fonts, A.otf
        EXPECT_EQ(control.currentIndex(), -1);

        // The focus starts at the file; the arrows stop at either end.
        control.setFocus();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&control, &focusIn);
        EXPECT_EQ(control.currentIndex(), 4);
        const Qt::Key towardsFile = c.towardsRoot == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(&control, towardsFile);
        EXPECT_EQ(control.currentIndex(), 4);
        QTest::keyClick(&control, c.towardsRoot);
        QTest::keyClick(&control, c.towardsRoot);
        EXPECT_EQ(control.currentIndex(), 2);
        EXPECT_FALSE(control.buttons()[2]->autoRaise()) << "the current component shows its frame";
        EXPECT_TRUE(control.buttons()[4]->autoRaise());
        QTest::keyClick(&control, Qt::Key_Home);
        QTest::keyClick(&control, c.towardsRoot);
        EXPECT_EQ(control.currentIndex(), 0);
        QTest::keyClick(&control, Qt::Key_End);
        QTest::keyClick(&control, c.towardsRoot);
        EXPECT_EQ(control.currentIndex(), 3);

        // Return: the component's menu when the owner offers one, else it is revealed.
        QTest::keyClick(&control, Qt::Key_Return);
        ASSERT_EQ(reveal->calls.size(), 1u);
        EXPECT_EQ(reveal->calls[0], std::vector<std::filesystem::path>{"/home/me/Fonts"});
        control.setContextMenuPolicy(Qt::CustomContextMenu);
        std::vector<std::optional<std::string>> asked;
        QObject::connect(&control, &QWidget::customContextMenuRequested,
                         [&](const QPoint& at) { asked.push_back(control.pathAt(at)); });
        QTest::keyClick(&control, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&control, Qt::Key_Menu);
        EXPECT_EQ(asked, (std::vector<std::optional<std::string>>{"/home/me/Fonts", "/home/me/Fonts"}));
        EXPECT_EQ(reveal->calls.size(), 1u);
    }
}

// A deep folder in a narrow control: the leading folders give way, the names
// shown stay whole, the last one always shows; with room every folder shows.
TEST(PathControlTest, ANarrowControlLeavesOutLeadingFoldersRatherThanCutNames)
{
    const std::string deep = "/home/somebody/.local/share/glyphora/backups";
    struct Case {
        int width;
        bool all;
    };
    for (const Case& c : {Case{170, false}, Case{2000, true}}) {
        SCOPED_TRACE(c.width);
        QWidget host;
        PathControl control(deep, std::nullopt, nullptr, &host);
        control.setGeometry(0, 0, c.width, 30);
        host.resize(c.width, 30);
        host.show();
        QApplication::processEvents();
        const auto& buttons = control.buttons();
        ASSERT_EQ(buttons.size(), 7u);
        EXPECT_TRUE(buttons.back()->isVisible());
        EXPECT_EQ(buttons.back()->text(), QStringLiteral("backups"));
        EXPECT_EQ(control.firstShownIndex() == 0, c.all);
        EXPECT_EQ(buttons.front()->isVisible(), c.all);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->isVisible(), i >= control.firstShownIndex()) << i;
            if (!buttons[i]->isVisible())
                continue;
            EXPECT_GE(buttons[i]->width(), buttons[i]->sizeHint().width()) << buttons[i]->text().toStdString();
            EXPECT_LE(buttons[i]->geometry().right(), control.width()) << buttons[i]->text().toStdString();
        }
    }
}
