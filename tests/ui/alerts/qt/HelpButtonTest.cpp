#include "ControlTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/alerts/qt/HelpButton.h"
#include "ui/controls/qt/Label.h"
#include "ui/alerts/qt/PopoverController.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFrame>
#include <QTest>
#include <QUrl>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

// Catches what the help button hands to the desktop instead of a browser.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    OpenedLinks()
    {
        for (const char* scheme : {"http", "https", "file", "mailto", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromUtf8(scheme), this, "open");
    }
    ~OpenedLinks() override
    {
        for (const char* scheme : {"http", "https", "file", "mailto", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromUtf8(scheme));
    }
    std::vector<QUrl> links;

public slots:
    void open(const QUrl& url) { links.push_back(url); }
};

Label* tipLabel(PopoverController* popover)
{
    return popover && popover->popover() ? popover->popover()->findChild<Label*>() : nullptr;
}

} // namespace

TEST(HelpButton, OpensWebLinksAndOtherwiseShowsItsTip)
{
    struct Case {
        const char* name;
        std::optional<QUrl> link;
        QString tip;
        bool opens;
        bool popover;
    };
    const Case cases[] = {
        {"web link and tip: opens, no popover", QUrl(QStringLiteral("https://example.org/help")),
         QStringLiteral("Help"), true, false},
        {"plain http", QUrl(QStringLiteral("http://example.org/help")), QString(), true, false},
        {"no link: the tip", std::nullopt, QStringLiteral("Help"), false, true},
        {"file link is not opened", QUrl(QStringLiteral("file:///usr/bin/xterm")), QStringLiteral("Help"), false,
         true},
        {"script link is not opened", QUrl(QStringLiteral("javascript:alert(1)")), QStringLiteral("Help"), false,
         true},
        {"neither: nothing", std::nullopt, QString(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedLinks opened;
        QWidget window;
        auto* button = new HelpButton(c.tip, &window);
        button->setLink(c.link);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(opened.links.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened.links.front(), *c.link);
        }
        EXPECT_EQ(button->popover() != nullptr, c.popover);
        if (c.popover) {
            ASSERT_TRUE(tipLabel(button->popover()));
            EXPECT_EQ(tipLabel(button->popover())->text(), c.tip);
        }
    }
}

TEST(HelpButton, LongTipsWrapAtTheLimitAndShowAsTyped)
{
    QWidget window;
    window.resize(400, 300);
    const QString tip = QStringLiteral("<img src=\"x\"> ") +
                        QStringLiteral("A long explanation of what this setting does to the fonts. ").repeated(6);
    auto* button = new HelpButton(tip, &window);
    button->move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button->showHelp();
    PopoverController* popover = button->popover();
    ASSERT_TRUE(popover);
    Label* label = tipLabel(popover);
    ASSERT_TRUE(label);
    QApplication::processEvents();
    EXPECT_LE(label->width(), HelpButton::maximumTipWidth);
    EXPECT_GT(label->height(), QFontMetrics(label->font()).height() * 2);
    QWidget* container = label->parentWidget();
    EXPECT_LE(container->width(), HelpButton::maximumTipWidth + 28);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), tip);
    // The hover tip shows the text as typed too.
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("&lt;img")));
    // To the button's right.
    EXPECT_GE(popover->popover()->x(), button->mapToGlobal(QPoint(button->width(), 0)).x());
    glyphora::testing::saveShot(*popover->popover(), "HelpButton-tip");
    popover->close();
}

#include "HelpButtonTest.moc"
