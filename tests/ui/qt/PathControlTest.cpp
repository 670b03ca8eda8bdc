#include "ui/qt/PathControl.h"

#include "platform/desktop/ItemRevealing.h"

#include "qt/SaveShot.h"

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
