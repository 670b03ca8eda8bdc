// The high-contrast themes keep their promise on screen: every line of text
// of the main window and of the other windows (each pane of Settings, the
// duplicates window, the pairing studio), hints and explanations included,
// is drawn at a WCAG contrast of at least 7:1 with what it sits on. Measured
// on the rendered windows, by their pixels: a text's ink is its pixel
// farthest in contrast from its ground, the colour most of its pixels have.

#include "AppLibraryWorld.h"
#include "AppThemeFixture.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "families/qt/DuplicatesWindow.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingWindow.h"
#include "qt/SaveShot.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "window/MenuCommand.h"
#include "window/qt/MainMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace glyphora {
namespace {

using Style = DisplayTheme::Style;

constexpr double promised = 7.0;

struct Measured {
    double ratio = 21;
    QColor ink;
    QColor ground;
};

// The drawn contrast of the text in this part of a window's picture.
Measured measure(const QImage& shot, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    Measured measured;
    if (counts.size() < 2)
        return measured;
    QRgb ground = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        if (count > counts[ground])
            ground = colour;
    const SRGBColor groundColour = toSRGB(QColor(ground));
    measured.ratio = 1;
    measured.ground = QColor(ground);
    for (const auto& [colour, count] : counts) {
        const double ratio = colorcontrast::contrastRatio(toSRGB(QColor(colour)), groundColour);
        if (ratio > measured.ratio) {
            measured.ratio = ratio;
            measured.ink = QColor(colour);
        }
    }
    return measured;
}

// The part of the window where the widget's text is drawn: the label, or a
// tick box's or radio button's text beside its indicator; empty when it
// shows no text.
QRect textArea(QWidget& widget, QWidget& window)
{
    QRect local;
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (label->text().trimmed().isEmpty())
            return {};
        local = label->contentsRect();
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget);
               button && (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))) {
        if (button->text().trimmed().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        local = button->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                &option, button);
    } else {
        return {};
    }
    const QRect shown = widget.visibleRegion().boundingRect() & local;
    if (shown.width() < 4 || shown.height() < 4)
        return {};
    return QRect(widget.mapTo(&window, shown.topLeft()), shown.size());
}

// Every text of the window that reads at less than the promise, described:
// the labels and the texts of tick boxes and radio buttons.
std::vector<std::string> dimTexts(QWidget& window, const QString& name)
{
    QApplication::processEvents();
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<std::string> dim;
    std::size_t measured = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Text of a control that cannot be used asks no contrast (WCAG), and
        // a mark without letters or digits (a separator's chevron) is no text.
        if (!widget->isVisibleTo(&window) || !widget->isEnabled())
            continue;
        const QString shown = widget->property("text").toString();
        if (std::none_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        const QRect area = textArea(*widget, window) & shot.rect();
        if (area.isEmpty())
            continue;
        ++measured;
        const Measured drawn = measure(shot, area);
        if (drawn.ratio + 1e-6 < promised) {
            const QString text = widget->property("text").toString().left(50);
            dim.push_back(name.toStdString() + ": \"" + text.toStdString() + "\" " + std::to_string(drawn.ratio) +
                          ":1, " + drawn.ink.name().toStdString() + " on " + drawn.ground.name().toStdString());
        }
    }
    EXPECT_GT(measured, 0u) << name.toStdString();
    return dim;
}

PreferencesWindowController* openSettings(AppLibraryWorld& world)
{
    world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences)->trigger();
    PreferencesWindowController* found = nullptr;
    testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<PreferencesWindowController*>(widget); window && window->isVisible())
                found = window;
        return found != nullptr;
    });
    return found;
}

class AppHighContrast : public testing::AppThemeTest {};

TEST_F(AppHighContrast, EveryTextOfEveryWindowReadsAtSevenToOne)
{
    AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(), manager());
    world.window().resize(1000, 700);
    PreferencesWindowController* settings = openSettings(world);
    ASSERT_TRUE(settings);
    PreferencesWindowController::setAnimationDuration(0);
    world.factory->mainWindow()->performCommand(MenuCommand::findDuplicates);
    DuplicatesWindow* duplicates = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<DuplicatesWindow*>(widget); shown && shown->isVisible())
                duplicates = shown;
        return duplicates && duplicates->state().phase() != DuplicateWindowState::Phase::searching;
    }));
    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto pairing = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    pairing->studio->show(ids, ids.front(), DisplayConfig{});
    PairingWindow* studio = pairing->studio->windows().front();

    for (const auto& [style, name] : {std::pair{Style::systemLight, "highContrastLight"},
                                      std::pair{Style::systemDark, "highContrastDark"}}) {
        SCOPED_TRACE(name);
        themes().set(ThemeManager::ThemeSetting::persistent(style));
        testing::processEventsUntil([] { return false; }, 300);
        ASSERT_TRUE(Theme::current().isHighContrast);
        std::vector<std::string> dim = dimTexts(world.window(), QStringLiteral("main window"));
        for (const std::string& pane : PreferenceTabManager::selectableItemIdentifiers()) {
            settings->show(pane);
            testing::processEventsUntil([] { return false; }, 100);
            for (std::string& each : dimTexts(*settings, QString::fromStdString("settings " + pane)))
                dim.push_back(std::move(each));
            testing::saveShot(*settings, QStringLiteral("contrast-%1-%2").arg(QString::fromLatin1(name),
                                                                               QString::fromStdString(pane)));
        }
        for (std::string& each : dimTexts(*duplicates, QStringLiteral("duplicates")))
            dim.push_back(std::move(each));
        for (std::string& each : dimTexts(*studio, QStringLiteral("pairing")))
            dim.push_back(std::move(each));
        EXPECT_TRUE(dim.empty()) << ::testing::PrintToString(dim);
    }
    studio->close();
    duplicates->close();
    settings->close();
    PreferencesWindowController::setAnimationDuration(200);
}

} // namespace
} // namespace glyphora
