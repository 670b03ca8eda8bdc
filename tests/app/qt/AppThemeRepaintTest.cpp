// A theme change reaches every view of the running program: switched through
// the four styles while the settings window and the empty library's
// "No Fonts" page are open, the settings toolbar's icons take the toolbar's
// new text colour, every label and hint line reads on what it sits on, the
// activation pane's tick boxes and radio buttons show their outline, and the page takes the
// theme's colours. The tray icon's mark reads on light and dark panels.

#include "AppLibraryWorld.h"
#include "AppThemeFixture.h"
#include "app/qt/ApplicationTheme.h"
#include "app/qt/ShellMainWindow.h"
#include "foundation/Preferences.h"
#include "qt/SaveShot.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/theme/qt/LegibleColours.h"
#include "ui/theme/qt/LegibleIndicatorStyle.h"
#include "window/qt/MainMenu.h"
#include "window/qt/StatusItem.h"
#include "window/qt/TitlebarManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolBar>

namespace glyphora {
namespace {

using Style = DisplayTheme::Style;

// The most opaque pixel of an image: the ink of a template icon.
QColor inkOf(const QImage& image)
{
    QColor ink;
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > best) {
                best = pixel.alpha();
                ink = pixel;
            }
        }
    return ink;
}

// The colour a widget is drawn on: that of the nearest widget, itself or a
// parent, that fills its background.
QColor backgroundOf(const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (const auto* container = dynamic_cast<const ContainerView*>(w); container && container->color())
            return *container->color();
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget.palette().color(QPalette::Window);
}

std::string describe(const QColor& color) { return color.name(QColor::HexArgb).toStdString(); }

// Starts following the desktop, with the legible indicators the application
// installs before its theme starts.
class AppThemeRepaint : public testing::AppThemeTest {};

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

// Every check on what the settings window shows in the theme now current.
void expectSettingsFollowTheTheme(PreferencesWindowController& settings, const char* style)
{
    // The toolbar's icons are drawn in its text colour, which reads on the bar.
    QToolBar* bar = settings.tabManager().toolbar();
    const QColor text = bar->palette().color(QPalette::WindowText);
    EXPECT_EQ(settings.tabManager().iconTint(), text);
    for (const std::string& id : PreferenceTabManager::selectableItemIdentifiers()) {
        SCOPED_TRACE(id);
        const QColor ink = inkOf(settings.tabManager().action(id)->icon().pixmap(24, 24).toImage());
        EXPECT_EQ(ink.rgb(), text.rgb()) << describe(ink) << " for " << describe(text);
        EXPECT_TRUE(isLegibleOn(ink, backgroundOf(*bar))) << describe(ink) << " on " << describe(backgroundOf(*bar));
    }
    for (const std::string& pane : PreferenceTabManager::selectableItemIdentifiers()) {
        SCOPED_TRACE(pane);
        settings.show(pane);
        QWidget* controller = settings.currentController();
        ASSERT_TRUE(controller);
        // Every text line, the grey hints included, reads on its background.
        for (QLabel* label : controller->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(&settings) || label->text().isEmpty())
                continue;
            const QColor ink = label->palette().color(label->foregroundRole());
            EXPECT_TRUE(isLegibleOn(ink, backgroundOf(*label)))
                << label->text().left(40).toStdString() << ": " << describe(ink) << " on "
                << describe(backgroundOf(*label));
        }
        // Each tick box's outline as drawn reads on what the box sits on.
        for (QCheckBox* box : controller->findChildren<QCheckBox*>()) {
            if (!box->isVisibleTo(&settings))
                continue;
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            const QImage drawn = box->grab().toImage();
            const QColor outline = drawn.pixelColor(indicator.left(), indicator.center().y());
            EXPECT_TRUE(isLegibleOn(outline, backgroundOf(*box)))
                << box->accessibleName().toStdString() << box->text().toStdString() << ": " << describe(outline)
                << " on " << describe(backgroundOf(*box));
        }
        // Each radio button's circle as drawn reads on what it sits on: the
        // most distinct pixel of the ring (the circle is smoothed, so most of
        // its pixels are part covered; its dot, when on, sits inside).
        for (QRadioButton* button : controller->findChildren<QRadioButton*>()) {
            if (!button->isVisibleTo(&settings))
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect indicator =
                button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
            const QImage drawn = button->grab().toImage();
            const QColor background = backgroundOf(*button);
            const QPointF centre = QRectF(indicator).center();
            const double radius = indicator.width() / 2.0;
            QColor outline = background;
            for (int y = indicator.top(); y <= indicator.bottom() + 1; ++y)
                for (int x = indicator.left(); x <= indicator.right() + 1; ++x) {
                    const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                    if (distance < radius - 2.5 || distance > radius + 1 || !drawn.rect().contains(x, y))
                        continue;
                    const QColor pixel = drawn.pixelColor(x, y);
                    if (std::abs(pixel.lightnessF() - background.lightnessF())
                        > std::abs(outline.lightnessF() - background.lightnessF()))
                        outline = pixel;
                }
            EXPECT_TRUE(isLegibleOn(outline, background))
                << button->text().toStdString() << ": " << describe(outline) << " on " << describe(background);
        }
        testing::saveShot(settings, QStringLiteral("settings-%1-%2")
                                        .arg(QString::fromLatin1(style), QString::fromStdString(pane)));
    }
}

TEST_F(AppThemeRepaint, EveryViewTakesTheNewThemeAfterEachSwitch)
{
    AppLibraryWorld world({}, manager());
    PreferencesWindowController* settings = openSettings(world);
    ASSERT_TRUE(settings);
    PreferencesWindowController::setAnimationDuration(0);
    QLabel* empty = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QLabel* label : world.window().findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("No Fonts"))
                empty = label;
        return empty != nullptr;
    }));

    // High contrast dark to light is where the toolbar kept white icons.
    const std::pair<Style, const char*> switches[] = {
        {Style::systemDark, "highContrastDark"}, {Style::day, "light"}, {Style::night, "dark"},
        {Style::systemLight, "highContrastLight"}, {Style::systemDark, "highContrastDark-again"},
        {Style::night, "dark-again"},
    };
    for (const auto& [style, name] : switches) {
        SCOPED_TRACE(name);
        themes().set(ThemeManager::ThemeSetting::persistent(style));
        QCoreApplication::processEvents();
        expectSettingsFollowTheTheme(*settings, name);

        // The open "No Fonts" page: the theme's background and title colours.
        const auto* page = dynamic_cast<ContainerView*>(empty->parentWidget());
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->color());
        EXPECT_EQ(page->color()->rgb(), toQColor(Theme::current().Base).rgb());
        EXPECT_EQ(empty->palette().color(QPalette::WindowText).rgb(), toQColor(Theme::current().Title).rgb());
        // The title bar's back button: borderless on the base colour, its
        // title and chevron in the theme's action colour.
        ColorButton& back = world.factory->mainWindow()->titlebar().backButton();
        EXPECT_EQ(back.colors().normal, toQColor(Theme::current().Action));
        EXPECT_EQ(back.fillColors().normal, toQColor(Theme::current().Base));
        EXPECT_EQ(back.borderColors().normal, toQColor(Theme::current().Base));
        testing::saveShot(world.window(), QStringLiteral("no-fonts-%1").arg(QString::fromLatin1(name)));
    }
    settings->close();
    PreferencesWindowController::setAnimationDuration(200);
}

TEST(AppTrayIcon, TheMarkReadsOnTheDesktopsPanelAndFollowsIt)
{
    StatusItem item({});
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark panel" : "light panel");
        item.setPanelDark(dark);
        const QColor panel = dark ? QColor(36, 36, 38) : QColor(246, 246, 246);
        const QColor ink = inkOf(item.iconImage());
        EXPECT_EQ(ink.rgb(), item.markColour().rgb());
        EXPECT_TRUE(isLegibleOn(ink, panel)) << describe(ink);
        // The halo keeps the mark apart also on the other kind of panel.
        const QColor other = dark ? QColor(246, 246, 246) : QColor(36, 36, 38);
        QImage onOther(item.iconImage().size(), QImage::Format_ARGB32_Premultiplied);
        onOther.fill(other);
        QPainter painter(&onOther);
        painter.drawImage(0, 0, item.iconImage());
        painter.end();
        bool haloSeen = false;
        for (int y = 0; y < onOther.height() && !haloSeen; ++y)
            for (int x = 0; x < onOther.width() && !haloSeen; ++x)
                haloSeen = isLegibleOn(onOther.pixelColor(x, y), other) &&
                           isLegibleOn(onOther.pixelColor(x, y), ink);
        EXPECT_TRUE(haloSeen);
    }
}

} // namespace
} // namespace glyphora
