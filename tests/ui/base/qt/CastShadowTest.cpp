#include "ui/base/qt/CastShadow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>


using namespace glyphora;

namespace {

// A window with a view behind the caster, and the caster holding a label.
struct Scene {
    QWidget window;
    QWidget* behind = new QWidget(&window);
    QWidget* caster = new QWidget(&window);
    QLabel* label = new QLabel(QStringLiteral("inside"), caster);
    CastShadow* shadow = nullptr;

    Scene()
    {
        window.resize(300, 300);
        behind->setGeometry(window.rect());
        caster->setGeometry(100, 100, 80, 60);
        label->setGeometry(5, 5, 60, 20);
        CastShadow::Look look;
        look.cornerRadius = 7;
        shadow = new CastShadow(*caster, look);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

int alphaAt(CastShadow& shadow, QPoint logical)
{
    return qAlpha(shadow.image().pixel(logical));
}

TEST(CastShadow, FollowsItsCasterUnderIt)
{
    Scene s;
    const int reach = s.shadow->reach();
    EXPECT_GE(reach, 12);
    auto expectFollows = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(s.shadow->parentWidget(), s.caster->parentWidget());
        EXPECT_EQ(s.shadow->geometry(), s.caster->geometry().adjusted(-reach, -reach, reach, reach));
        EXPECT_EQ(s.shadow->isHidden(), s.caster->isHidden());
        // Just under the caster among their siblings.
        const QObjectList& siblings = s.caster->parentWidget()->children();
        const auto at = siblings.indexOf(s.caster);
        ASSERT_GT(at, 0);
        EXPECT_EQ(siblings.at(at - 1), s.shadow);
    };
    expectFollows("made");
    s.caster->move(20, 40);
    expectFollows("moved");
    s.caster->resize(120, 90);
    expectFollows("resized");
    s.caster->hide();
    expectFollows("hidden");
    s.caster->show();
    expectFollows("shown again");
    s.behind->raise();
    s.caster->raise();
    expectFollows("raised over a sibling");
    auto* other = new QWidget(&s.window);
    other->setGeometry(0, 0, 250, 250);
    other->show();
    s.caster->setParent(other);
    s.caster->show();
    expectFollows("moved into another view");
}

TEST(CastShadow, ClicksInTheShadowReachTheViewBehind)
{
    Scene s;
    // Above the caster, inside the shadow's reach.
    const QPoint inShadow = s.caster->geometry().topLeft() + QPoint(20, -4);
    ASSERT_TRUE(s.shadow->geometry().contains(inShadow));
    EXPECT_EQ(s.window.childAt(inShadow), s.behind);
    EXPECT_EQ(s.shadow->focusPolicy(), Qt::NoFocus);
}

// The shadow is darkest under the caster, falls off to nothing at the edge
// of its reach, and lies lower than the caster by its offset.
TEST(CastShadow, IsDarkUnderTheCasterAndFadesOut)
{
    Scene s;
    const int reach = s.shadow->reach();
    const QSize size = s.caster->size();
    const QImage& image = s.shadow->image();
    ASSERT_EQ(image.size() / image.devicePixelRatio(), size + QSize(2 * reach, 2 * reach));
    const QPoint centre(reach + size.width() / 2, reach + size.height() / 2);
    EXPECT_NEAR(alphaAt(*s.shadow, centre), 180, 2);
    EXPECT_EQ(qRed(image.pixel(centre)), qRed(qPremultiply(qRgba(63, 63, 63, qAlpha(image.pixel(centre))))));
    EXPECT_EQ(alphaAt(*s.shadow, {0, 0}), 0);
    EXPECT_EQ(alphaAt(*s.shadow, {image.width() - 1, image.height() - 1}), 0);
    // Just outside the caster's edge the shadow is soft, neither full nor gone.
    const int justOut = alphaAt(*s.shadow, {reach + size.width() / 2, reach + size.height() + 3});
    EXPECT_GT(justOut, 10);
    EXPECT_LT(justOut, 170);
    // The offset (0, 2) puts more shadow under the caster than over it.
    EXPECT_GT(alphaAt(*s.shadow, {centre.x(), reach + size.height() + 3}),
              alphaAt(*s.shadow, {centre.x(), reach - 4}));
    // Rounded corners: the shadow at the corner is lighter than along an edge.
    EXPECT_LT(alphaAt(*s.shadow, {reach, reach + 2}), alphaAt(*s.shadow, {reach + size.width() / 2, reach + 2}));
}

// Repainting the caster, its content or what lies behind paints the shadow
// as it is; only a new size blurs it again.
TEST(CastShadow, IsBlurredOnceForEachSize)
{
    Scene s;
    s.window.repaint();
    EXPECT_EQ(s.shadow->blurCount(), 1);
    for (int i = 0; i < 3; ++i) {
        s.label->setText(QStringLiteral("text %1").arg(i));
        s.label->repaint();
        s.caster->repaint();
        s.behind->repaint();
        s.caster->move(s.caster->pos() + QPoint(3, 1));
        s.window.repaint();
    }
    EXPECT_EQ(s.shadow->blurCount(), 1);
    s.caster->resize(90, 70);
    s.window.repaint();
    EXPECT_EQ(s.shadow->blurCount(), 2);
    EXPECT_EQ(s.shadow->image().size() / s.shadow->image().devicePixelRatio(),
              QSize(90, 70) + QSize(2 * s.shadow->reach(), 2 * s.shadow->reach()));
}

// What lies behind repaints the shadow in parts (the ring around an opaque
// caster, a few rectangles): each part is the shadow as drawn whole, and
// nothing outside the parts is touched.
TEST(CastShadow, PaintsEachPartAskedAsTheWholeShadowThere)
{
    Scene s;
    const QRect all = s.shadow->rect();
    const int reach = s.shadow->reach();
    const QRect inside = all.adjusted(reach + 4, reach + 4, -reach - 4, -reach - 4);
    struct Case {
        const char* name;
        QRegion region;
    };
    const Case cases[] = {
        {"the whole shadow", QRegion(all)},
        {"one strip", QRegion(0, 10, all.width(), 9)},
        {"the ring around the caster's inside", QRegion(all).subtracted(inside)},
        {"two apart", QRegion(0, 0, 20, all.height()).united(QRect(all.width() - 15, 30, 15, 40))},
    };
    const QColor behind(90, 160, 230);
    QImage whole(all.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(behind);
    QPainter(&whole).drawImage(QPointF(0, 0), s.shadow->image());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage painted(all.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(behind);
        // The region's top left lands at the offset given.
        s.shadow->render(&painted, c.region.boundingRect().topLeft(), c.region, QWidget::RenderFlags());
        int differing = 0;
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x) {
                const QRgb expected = c.region.contains(QPoint(x, y)) ? whole.pixel(x, y) : QColor(behind).rgba();
                differing += painted.pixel(x, y) != expected;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(CastShadow, GoesWithItsCaster)
{
    Scene s;
    QPointer<CastShadow> shadow = s.shadow;
    delete s.caster;
    EXPECT_TRUE(shadow.isNull() || shadow->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shadow.isNull());
}

} // namespace
