// Every control of the kit side by side in the day and night themes and right
// to left, for a person to look at; and a check that each one follows a
// theme change made the way the program makes it.

#include "ControlTestSupport.h"
#include "qt/SaveShot.h"
#include "ui/qt/BorderView.h"
#include "ui/qt/ColorButton.h"
#include "ui/qt/HelpButton.h"
#include "ui/qt/Label.h"
#include "ui/qt/Switcher.h"
#include "ui/qt/TextField.h"
#include "ui/qt/TextView.h"
#include "ui/qt/TintedImages.h"
#include "ui/qt/ToggleButton.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

struct GalleryWindow {
    QWidget window;
    BorderView* header;
    Label* title;
    ColorButton* button;
    Switcher* switcher;
    TextField* field;
    ToggleButton* toggle;

    GalleryWindow()
    {
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        header = new BorderView;
        header->setBorder({BorderEdges::bottom});
        header->setMinimumHeight(36);
        auto* headerRow = new QHBoxLayout(header);
        title = new Label(QStringLiteral("Fonts <b>"), Label::Variant::header);
        headerRow->addWidget(title);
        headerRow->addStretch();
        headerRow->addWidget(new Label(QStringLiteral("1,204"), Label::Variant::count));
        headerRow->addWidget(new HelpButton(QStringLiteral("What the list shows")));
        column->addWidget(header);

        auto* row = new QHBoxLayout;
        button = new ColorButton;
        button->setText(QStringLiteral("Activate"));
        button->setBordered(true);
        row->addWidget(button);
        auto* on = new ColorButton;
        on->setText(QStringLiteral("On"));
        on->setBordered(true);
        on->setStatus(ButtonStatus::active);
        row->addWidget(on);
        switcher = new Switcher;
        for (const char* title : {"Info", "Glyphs", "Features"})
            switcher->addButton(QString::fromUtf8(title));
        row->addWidget(switcher);
        column->addLayout(row);

        field = new TextField;
        field->setMinimumHeight(24);
        field->setClearable(true);
        field->setPlaceholderText(QStringLiteral("Search"));
        column->addWidget(field);
        toggle = new ToggleButton;
        toggle->button().setText(QStringLiteral("Serif"));
        toggle->setMinimumSize(110, 24);
        column->addWidget(toggle, 0, Qt::AlignLeading);
        auto* notes = new TextView;
        notes->setPlaceholderText(QStringLiteral("Notes"));
        notes->setMaximumHeight(60);
        column->addWidget(notes);
        window.resize(420, 260);
    }
};

} // namespace

TEST(ControlGallery, EveryControlInDayNightAndRightToLeft)
{
    ReducedMotionInForce reduced;
    for (const auto& shot : dayNightAndRightToLeft(QStringLiteral("GalleryWindow"))) {
        SCOPED_TRACE(shot.name.toStdString());
        ThemeInForce theme(*shot.theme);
        GalleryWindow gallery;
        gallery.window.setLayoutDirection(shot.direction);
        gallery.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery.window));
        gallery.switcher->select(1, true);
        gallery.field->setText(QStringLiteral("Grotesque"));
        gallery.toggle->setOn();
        QApplication::processEvents();
        glyphora::testing::saveShot(gallery.window, shot.name);
    }
}

TEST(ControlGallery, ControlsFollowAThemeChange)
{
    GalleryWindow gallery;
    gallery.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery.window));
    const Theme& night = Theme::night();
    ThemeInForce theme(night);
    EXPECT_EQ(gallery.title->palette().color(QPalette::WindowText), toQColor(night.Title));
    EXPECT_EQ(gallery.button->currentColor(), toQColor(night.Action));
    EXPECT_EQ(gallery.switcher->buttons()[0]->colors().normal, toQColor(night.Action));
    EXPECT_EQ(gallery.field->currentBorderColor(), toQColor(night.Interface));
    EXPECT_EQ(gallery.toggle->closeButton().colors().normal, toQColor(night.Primary));
    const QImage header = paintedOver(*gallery.header);
    EXPECT_GT(pixelsOfColor(header, QRect(0, header.height() - 1, header.width(), 1), toQColor(night.Interface), 2),
              header.width() / 2);
}
