// Every control of the value kit together, as a person checks them: in the
// day theme, the night theme and right to left.

#include "ThemedShots.h"
#include "qt/EventWaits.h"
#include "ui/qt/AutoHeightTextView.h"
#include "ui/qt/BoolEditor.h"
#include "ui/qt/CollapseView.h"
#include "ui/qt/NumericEditor.h"
#include "ui/qt/OptionsEditor.h"
#include "ui/qt/SimpleGridCell.h"
#include "ui/qt/Slider.h"
#include "ui/qt/VibrantViews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace glyphora;

TEST(ValueControlsGallery, EveryControlInEachLook)
{
    glyphora::testing::saveThemedShots(QStringLiteral("value-controls-gallery"), QSize(340, 420), [](QWidget* host) {
        auto* gallery = new QWidget(host);
        auto* column = new QVBoxLayout(gallery);

        auto* size = new Slider(gallery);
        size->setStartValue(36);
        column->addWidget(size);
        auto* axis = new Slider(gallery);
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
        auto* numeric = new NumericEditor(lineHeight, 1.2, {}, gallery);
        column->addWidget(numeric);
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(numeric, &enter);
        column->addWidget(new BoolEditor(QStringLiteral("Ligatures"), true, {}, gallery));
        column->addWidget(new OptionsEditor(QStringLiteral("Case"),
                                            {QStringLiteral("Aa"), QStringLiteral("AA"), QStringLiteral("aa")}, 0, {},
                                            gallery));

        auto* notes = new AutoHeightTextView(gallery);
        notes->setPlainText(QStringLiteral("Notes grow with their text,\nline by line."));
        column->addWidget(notes);

        auto* label = new VibrantTextField(gallery);
        label->setText(QStringLiteral("<img src=x> shows as typed"));
        column->addWidget(label);

        auto* cells = new QHBoxLayout;
        for (int index = 0; index < 4; ++index) {
            auto* cell = new SimpleGridCell(index, gallery);
            cell->setFixedSize(36, 28);
            cells->addWidget(cell);
        }
        cells->addStretch(1);
        column->addLayout(cells);

        auto* bar = new QLabel(QStringLiteral("Compare bar, opened"), gallery);
        bar->setFixedHeight(24);
        auto* collapse = new CollapseView(bar, gallery);
        collapse->animate(24, 1);
        column->addWidget(collapse);
        column->addStretch(1);
        return gallery;
    },
    [](QWidget* gallery) {
        // The collapse view opens from the next turn of the event loop.
        auto* collapse = gallery->findChild<CollapseView*>();
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return collapse->height() == 24 && !collapse->isAnimating(); }));
    });
}
