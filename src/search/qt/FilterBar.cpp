#include "search/qt/FilterBar.h"

#include "foundation/Preferences.h"
#include "library/LanguageLocalizer.h"
#include "search/qt/FilterImages.h"
#include "storage/repos/LanguageRepo.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/controls/qt/Switcher.h"
#include "ui/base/qt/UiText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace glyphora {

namespace {

constexpr const char* alternateProperty = "glyphoraFilterAlternate";

// The images of each group's buttons, in button order.
const std::vector<const char*>& groupImages(FilterState::Group group)
{
    using G = FilterState::Group;
    static const std::vector<const char*> weight{"weightThinTemplate", "weightLightTemplate", "weightRegularTemplate",
                                                 "weightBoldTemplate", "weightBlackTemplate"};
    static const std::vector<const char*> width{"widthNarrowTemplate", "widthNormalTemplate", "widthWideTemplate"};
    static const std::vector<const char*> slant{"slantNormalTemplate", "slantObliqueTemplate"};
    static const std::vector<const char*> xRatio{"xratioLowTemplate", "xratioMediumTemplate", "xratioHighTemplate"};
    static const std::vector<const char*> figureSpacing{"figureSpacingMonospacedTemplate",
                                                        "figureSpacingProportionalTemplate"};
    static const std::vector<const char*> figureStyle{"figureStyleLiningTemplate", "figureStyleTraditionalTemplate"};
    static const std::vector<const char*> display{"featVariableTemplate", "featColorTemplate", "featBitmapTemplate"};
    static const std::vector<const char*> features{"featLigaturesTemplate", "featAlternatesTemplate",
                                                   "featSmallCapsTemplate", "featFractionsTemplate",
                                                   "featOrdinalsTemplate"};
    switch (group) {
    case G::weight: return weight;
    case G::width: return width;
    case G::slant: return slant;
    case G::xRatio: return xRatio;
    case G::figureSpacing: return figureSpacing;
    case G::figureStyle: return figureStyle;
    case G::display: return display;
    case G::features: return features;
    }
    return weight;
}

// The icon of a mixed row: a dash where a check mark would be.
QIcon mixedIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(Theme::current().Label), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 8), QPointF(12, 8));
    return QIcon(pixmap);
}

// Swaps the alternates of a menu in while Alt is held. The menu keeps the
// Alt key to itself: a popup would otherwise take it for menu-bar navigation.
class AlternateSwitch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        if (event->type() == QEvent::Show) {
            FilterBar::showAlternates(*menu, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
        } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt) {
                if (!key->isAutoRepeat())
                    FilterBar::showAlternates(*menu, event->type() == QEvent::KeyPress);
                return true;
            }
        }
        return false;
    }
};

std::optional<std::vector<std::string>> libraryLanguages()
{
    try {
        LanguageRepo repo;
        return repo.languageNames();
    } catch (const std::exception&) {
        // The store cannot be opened: the menu ends after the preview-text item.
        return std::nullopt;
    }
}

} // namespace

FilterBar::FilterBar(FilterState& state, QWidget* parent) : BorderView(parent), state_(state)
{
    storedLanguages = libraryLanguages;
    preferredLanguages = [] { return LanguageLocalizer::preferredLanguageCodes(); };
    setBorder(BorderEdges{BorderEdges::top});

    for (FilterState::Group group : FilterState::allGroups) {
        auto* switcher = new Switcher;
        switcher->setBordered(true);
        switcher->rules.allowEmpty = true;
        switcher->rules.allowMulti = group == FilterState::Group::features;
        if (group == FilterState::Group::features) {
            switcher->alternateAction = [this, switcher](ColorButton& button) {
                const auto& buttons = switcher->buttons();
                const auto found = std::find(buttons.begin(), buttons.end(), &button);
                if (found != buttons.end())
                    showSpecificFeatures(static_cast<std::size_t>(found - buttons.begin()));
            };
        }
        const auto& images = groupImages(group);
        for (std::size_t option = 0; option < FilterState::optionCount(group); ++option) {
            const QString imageName = QString::fromLatin1(images[option]);
            auto& button = switcher->addButton({}, filterTemplateImage(imageName, devicePixelRatioF()),
                                               toQString(filtermenus::optionToolTip(group, option)),
                                               static_cast<qulonglong>(option));
            button.setObjectName(imageName);
        }
        switcher->onAction = [this, group] { switcherChanged(group); };
        groups_.push_back(switcher);
    }

    auto makeMenuButton = [this](const char* image, QString toolTip, void (FilterBar::*show)()) {
        auto* button = new ColorButton;
        button->setObjectName(QString::fromLatin1(image));
        button->setImage(filterTemplateImage(QString::fromLatin1(image), devicePixelRatioF()), true);
        button->setToolTip(toolTip);
        button->setBordered(true);
        button->setPadding(EdgeInsets{2, 7, 2, 7});
        // The menu opens as soon as the mouse goes down.
        connect(button, &QAbstractButton::pressed, this, show);
        return button;
    };
    languages_ = makeMenuButton("languageTemplate",
                                uiText("filters.language", "Language & Character Support", "Filter bar button"),
                                &FilterBar::showLanguages);
    advanced_ = makeMenuButton("ellipseTemplate", uiText("filters.advanced", "Advanced", "Filter bar button"),
                               &FilterBar::showAdvanced);

    using G = FilterState::Group;
    auto row = [](std::initializer_list<QWidget*> views) {
        auto* line = new QHBoxLayout;
        line->setSizeConstraint(QLayout::SetFixedSize);
        for (QWidget* view : views)
            line->addWidget(view);
        return line;
    };
    auto* stack = new QVBoxLayout;
    stack->setSizeConstraint(QLayout::SetFixedSize);
    stack->addWidget(&group(G::weight), 0, Qt::AlignHCenter);
    stack->addLayout(row({&group(G::width), &group(G::slant)}));
    stack->addWidget(&group(G::xRatio), 0, Qt::AlignHCenter);
    stack->addSpacing(24 - stack->spacing());
    stack->addLayout(row({&group(G::figureSpacing), &group(G::figureStyle)}));
    stack->addWidget(&group(G::features), 0, Qt::AlignHCenter);
    stack->addLayout(row({&group(G::display), languages_, advanced_}));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 16, 0, 16);
    outer->addStretch(1);
    outer->addLayout(stack);
    outer->addStretch(1);

    updateViews();
    showState();
    updateMissingGlyphsButton();
}

FilterBar::~FilterBar() = default;

Switcher& FilterBar::group(FilterState::Group group) const { return *groups_[static_cast<std::size_t>(group)]; }

void FilterBar::updateViews()
{
    const Theme& theme = Theme::current();
    setColor(toQColor(theme.PopoverBase));
    setBorderColor(toQColor(theme.Interface));
    for (Switcher* switcher : groups_)
        switcher->updateButtons();
    advanced_->setNormalColor(toQColor(theme.Action));
    update();
}

bool FilterBar::event(QEvent* event)
{
    if (isThemeChange(event))
        updateViews();
    return BorderView::event(event);
}

void FilterBar::showState()
{
    for (FilterState::Group group : FilterState::allGroups) {
        Switcher& switcher = this->group(group);
        const auto chosen = switcher.selectedIndices();
        for (std::size_t option : chosen)
            if (!state_.isSelected(group, option))
                switcher.deselect(static_cast<long>(option), true);
        for (std::size_t option = 0; option < FilterState::optionCount(group); ++option)
            if (state_.isSelected(group, option) && !std::count(chosen.begin(), chosen.end(), option))
                switcher.select(static_cast<long>(option), true);
    }
}

void FilterBar::switcherChanged(FilterState::Group group)
{
    const auto shown = this->group(group).selectedIndices();
    std::vector<std::size_t> differing;
    for (std::size_t option = 0; option < FilterState::optionCount(group); ++option) {
        const bool on = std::count(shown.begin(), shown.end(), option) > 0;
        if (on != state_.isSelected(group, option))
            differing.push_back(option);
    }
    if (group != FilterState::Group::features && !shown.empty()) {
        // Another option replaces the chosen one in a single click of the state.
        state_.click(group, shown.front());
    } else {
        for (std::size_t option : differing)
            state_.click(group, option);
    }
    showState();
}

void FilterBar::clearFilters()
{
    state_.clearFilters();
    showState();
    updateMissingGlyphsButton();
}

void FilterBar::updateMissingGlyphsButton()
{
    const bool hide = Preferences::shared().boolValue(Preferences::hideMissingGlyphs());
    advanced_->setOn(filtermenus::advancedActive(state_));
    languages_->setOn(filtermenus::languagesActive(state_, hide));
}

void FilterBar::choose(const FilterChoice& choice)
{
    filtermenus::apply(state_, choice);
    if (std::holds_alternative<FilterChoice::Language>(choice.value))
        languages_->setOn(!state_.languageFilters().empty());
    if (std::holds_alternative<FeatureFilter>(choice.value))
        advanced_->setOn(!state_.advancedFilters().empty());
    showState();
}

void FilterBar::fillMenu(QMenu& menu, const FilterMenu& rows)
{
    menu.setToolTipsVisible(true);
    menu.installEventFilter(new AlternateSwitch(&menu));
    for (const auto& row : rows) {
        if (!row.submenu.empty()) {
            auto* submenu = new QMenu(toQString(row.item.title), &menu);
            fillMenu(*submenu, row.submenu);
            menu.addMenu(submenu);
            continue;
        }
        QAction* action = menus::makeAction(row.item, &menu);
        action->setToolTip(toQString(row.toolTip));
        if (row.mixed)
            action->setIcon(mixedIcon());
        if (row.alternate) {
            action->setProperty(alternateProperty, true);
            action->setVisible(false);
        }
        if (!row.item.isSeparator() && !std::holds_alternative<FilterChoice::None>(row.choice.value)) {
            const FilterChoice choice = row.choice;
            connect(action, &QAction::triggered, this, [this, choice] { choose(choice); });
        }
        menu.addAction(action);
    }
}

std::unique_ptr<QMenu> FilterBar::makeMenu(const FilterMenu& rows)
{
    auto menu = std::make_unique<QMenu>(this);
    fillMenu(*menu, rows);
    return menu;
}

void FilterBar::showAlternates(QMenu& menu, bool shown)
{
    const QList<QAction*> actions = menu.actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (QMenu* submenu = actions[i]->menu())
            showAlternates(*submenu, shown);
        if (!actions[i]->property(alternateProperty).toBool() || i == 0)
            continue;
        actions[i]->setVisible(shown);
        actions[i - 1]->setVisible(!shown);
    }
}

std::unique_ptr<QMenu> FilterBar::languagesMenu()
{
    const std::optional<DisplayContent> preview = getCurrentPreview ? getCurrentPreview() : std::nullopt;
    const bool hide = Preferences::shared().boolValue(Preferences::hideMissingGlyphs());
    const auto stored = storedLanguages ? storedLanguages() : std::nullopt;
    const auto preferred = preferredLanguages ? preferredLanguages() : std::vector<std::string>{};
    const LanguageLocalizer localizer(toUtf8(QLocale().name()));
    return makeMenu(filtermenus::languagesMenu(state_, preview, hide, stored, preferred, localizer));
}

std::unique_ptr<QMenu> FilterBar::advancedMenu()
{
    return makeMenu(
        filtermenus::advancedMenu(state_, Preferences::shared().stringArray(Preferences::searchOptions())));
}

std::unique_ptr<QMenu> FilterBar::specificFeaturesMenu(std::size_t featureGroup)
{
    return makeMenu(filtermenus::specificFeaturesMenu(state_, featureGroup));
}

void FilterBar::popUnder(QMenu& menu, QWidget& button)
{
    menus::popUp(menu, nullptr, QPoint(0, button.height() + 4), &button);
}

void FilterBar::showLanguages()
{
    auto menu = languagesMenu();
    popUnder(*menu, *languages_);
    updateMissingGlyphsButton();
}

void FilterBar::showAdvanced()
{
    auto menu = advancedMenu();
    popUnder(*menu, *advanced_);
    updateMissingGlyphsButton();
}

void FilterBar::showSpecificFeatures(std::size_t featureGroup)
{
    Switcher& features = group(FilterState::Group::features);
    if (featureGroup >= features.buttons().size())
        return;
    ColorButton& button = *features.buttons()[featureGroup];
    auto menu = specificFeaturesMenu(featureGroup);
    if (menu->actions().isEmpty())
        return;
    const bool wasOn = button.isOn();
    popUnder(*menu, button);
    // Without a choice the button shows its state again, not its pressed look.
    if (button.isOn() == wasOn)
        button.setStatus(wasOn ? ButtonStatus::active : ButtonStatus::normal);
    showState();
}

} // namespace glyphora
