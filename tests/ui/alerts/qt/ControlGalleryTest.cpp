// Every control of the kit side by side in the day and night themes and right
// to left, for a person to look at; and a check that each one follows a
// theme change made the way the program makes it.

#include "ControlTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/AutoHeightTextView.h"
#include "ui/inspector/qt/BoolEditor.h"
#include "ui/controls/qt/BorderView.h"
#include "ui/frames/qt/CollapseView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/Dropdown.h"
#include "ui/alerts/qt/HelpButton.h"
#include "ui/controls/qt/Label.h"
#include "ui/inspector/qt/NumericEditor.h"
#include "ui/inspector/qt/OptionsEditor.h"
#include "ui/controls/qt/Slider.h"
#include "ui/controls/qt/Switcher.h"
#include "ui/controls/qt/TextField.h"
#include "ui/controls/qt/TextView.h"
#include "ui/theme/qt/TintedImages.h"
#include "ui/controls/qt/TokenAttachmentCell.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

// Two tag tokens in a line of text, the second one selected.
class GalleryTokens final : public QWidget {
public:
    GalleryTokens() { setMinimumHeight(24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = this->font();
        TokenAttachmentCell cell;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        double x = rtl ? width() : 0;
        bool highlighted = false;
        for (const QString& text : {QStringLiteral("Serif"), QStringLiteral("Display & <b>")}) {
            const QSizeF size = TokenAttachmentCell::cellSize(text, font);
            if (rtl)
                x -= size.width();
            cell.draw(painter, QRectF(QPointF(x, (height() - size.height()) / 2), size), text, font, highlighted);
            x += rtl ? -6 : size.width() + 6;
            highlighted = true;
        }
    }
};

struct GalleryWindow {
    QWidget window;
    BorderView* header;
    Label* title;
    ColorButton* button;
    Switcher* switcher;
    TextField* field;
    TextView* notes;
    CollapseView* collapse;

    GalleryWindow()
    {
        window.setAutoFillBackground(true);
        auto* columns = new QHBoxLayout(&window);
        auto* column = new QVBoxLayout;
        columns->addLayout(column, 1);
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
        notes = new TextView;
        notes->setPlaceholderText(QStringLiteral("Notes"));
        notes->setMaximumHeight(60);
        column->addWidget(notes);
        column->addWidget(new GalleryTokens);
        auto* order = new Dropdown;
        order->addItem(QStringLiteral("By name"), 0);
        order->addItem(QStringLiteral("By date added"), 1);
        column->addWidget(order, 0, Qt::AlignLeading);
        column->addStretch(1);

        columns->addLayout(valueColumn(), 1);
        window.resize(720, 440);
    }

    // The value controls: sliders, editors, growing notes and a collapse view.
    QVBoxLayout* valueColumn()
    {
        auto* column = new QVBoxLayout;
        auto* size = new Slider;
        size->setStartValue(36);
        column->addWidget(size);
        auto* axis = new Slider;
        axis->setMinValue(-100);
        axis->setMaxValue(100);
        axis->setMarkers({-100, 0, 100});
        axis->setStartValue(-35);
        column->addWidget(axis);

        NumericEditor::Parameters lineHeight;
        lineHeight.name = QStringLiteral("Line height");
        lineHeight.minValue = 0.5;
        lineHeight.maxValue = 3;
        lineHeight.gestureDecimals = 2;
        column->addWidget(new NumericEditor(lineHeight, 1.2, {}));
        column->addWidget(new BoolEditor(QStringLiteral("Ligatures"), true, {}));
        column->addWidget(new OptionsEditor(QStringLiteral("Case"),
                                            {QStringLiteral("Aa"), QStringLiteral("AA"), QStringLiteral("aa")}, 0, {}));

        auto* growing = new AutoHeightTextView;
        growing->setPlainText(QStringLiteral("Notes grow with their text,\nline by line."));
        column->addWidget(growing);

        auto* bar = new QLabel(QStringLiteral("Compare bar, opened"));
        bar->setFixedHeight(24);
        collapse = new CollapseView(bar);
        collapse->animate(24, 1);
        column->addWidget(collapse);
        column->addStretch(1);
        return column;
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
        // The numeric editor shows its gesture hint under the pointer.
        auto* numeric = gallery.window.findChild<NumericEditor*>();
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(numeric, &enter);
        // The collapse view opens from the next turn of the event loop.
        ASSERT_TRUE(glyphora::testing::waitUntil(
            [&] { return gallery.collapse->height() == 24 && !gallery.collapse->isAnimating(); }));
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
    EXPECT_EQ(gallery.notes->palette().color(QPalette::PlaceholderText), toQColor(night.TextFieldPlaceholder));
    const QImage header = paintedOver(*gallery.header);
    EXPECT_GT(pixelsOfColor(header, QRect(0, header.height() - 1, header.width(), 1), toQColor(night.Interface), 2),
              header.width() / 2);
}
