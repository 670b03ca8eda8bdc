#include "settings/qt/PreferenceTabManager.h"

#include "settings/qt/PaneTabBar.h"
#include "ui/theme/qt/Skinnable.h"
#include "ui/base/qt/UiText.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace glyphora {

namespace {

struct TabSpec {
    const char* identifier;
    const char* key;
    const char* english;
    const char* comment;
    const char* image;
};

const TabSpec tabs[] = {
    {PreferenceTabManager::generalId, "preferences.tab.general", "General", "General preferences title",
     "settingsGeneralSmallTemplate"},
    {PreferenceTabManager::importId, "preferences.tab.library", "Library", "Library preferences title",
     "settingsLibrarySmallTemplate"},
    {PreferenceTabManager::activationId, "preferences.tab.activation", "Activation", "Activation preferences title",
     "settingsActivationSmallTemplate"},
    {PreferenceTabManager::backupId, "preferences.tab.backup", "Backup", "Backup preferences title",
     "settingsBackupSmallTemplate"},
};

// The template image in the toolbar's text colour.
QIcon tabIcon(const char* image, const QColor& tint)
{
    const QIcon source(QStringLiteral(":/assets/%1.svg").arg(QLatin1String(image)));
    QImage picture = source.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), tint);
    painter.end();
    return QIcon(QPixmap::fromImage(picture));
}

// The name of a tab's template image, kept on its action for re-tinting.
constexpr const char* tabImageProperty = "glyphoraTabImage";

QWidget* flexibleSpace()
{
    auto* space = new QWidget;
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
}

} // namespace

PreferenceTabManager::PreferenceTabManager(QObject* parent) : QObject(parent)
{
    toolbar_ = new QToolBar;
    toolbar_->setObjectName(QLatin1String(toolbarId));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(24, 24));
    group_ = new QActionGroup(this);
    group_->setExclusive(true);

    // A tab list rather than the toolbar's own buttons, which never take the
    // focus: the keyboard reaches the panes through it.
    tabBar_ = new PaneTabBar(toolbar_);
    tabBar_->setObjectName(QStringLiteral("settingsPaneTabs"));
    tabBar_->setAccessibleName(uiText("settings.panes", "Settings", "Name a screen reader reads for the row of settings panes"));
    toolbar_->addWidget(flexibleSpace());
    for (const auto& tab : tabs) {
        auto* item = new QAction(uiText(tab.key, tab.english, tab.comment), this);
        item->setProperty(tabImageProperty, QByteArray(tab.image));
        item->setObjectName(QLatin1String(tab.identifier));
        item->setCheckable(true);
        group_->addAction(item);
        tabBar_->addTab(item->text());
        connect(item, &QAction::triggered, this, [this, item] { changeTab(item); });
    }
    toolbar_->addWidget(tabBar_);
    toolbar_->addWidget(flexibleSpace());
    action(generalId)->setChecked(true);
    tabBar_->setCurrentIndex(0);
    // A click shows its pane, also the one on show; a move by key to another
    // tab shows that one. changeTab() moves the tab list without a signal.
    connect(tabBar_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index < group_->actions().size())
            changeTab(group_->actions().at(index));
    });
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < group_->actions().size())
            changeTab(group_->actions().at(index));
    });
    tintIcons();
    // The icons follow the toolbar's text colour through every theme change.
    toolbar_->installEventFilter(this);
}

void PreferenceTabManager::tintIcons()
{
    const QColor tint = toolbar_->palette().color(QPalette::WindowText);
    if (tint == iconTint_)
        return;
    iconTint_ = tint;
    const QList<QAction*> items = group_->actions();
    for (int index = 0; index < items.size(); ++index) {
        QAction* item = items.at(index);
        item->setIcon(tabIcon(item->property(tabImageProperty).toByteArray().constData(), tint));
        tabBar_->setTabIcon(index, item->icon());
    }
}

QTabBar* PreferenceTabManager::tabBar() const { return tabBar_; }

QColor PreferenceTabManager::iconTint() const { return iconTint_; }

bool PreferenceTabManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolbar_.data() && isThemeChange(event))
        tintIcons();
    return QObject::eventFilter(watched, event);
}

PreferenceTabManager::~PreferenceTabManager()
{
    // The window holds the toolbar once it took it; a toolbar never taken goes here.
    if (toolbar_ && !toolbar_->parent())
        delete toolbar_;
}

const std::vector<std::string>& PreferenceTabManager::selectableItemIdentifiers()
{
    static const std::vector<std::string> identifiers{generalId, importId, activationId, backupId};
    return identifiers;
}

QAction* PreferenceTabManager::action(const std::string& identifier) const
{
    for (QAction* item : group_->actions())
        if (item->objectName().toStdString() == identifier)
            return item;
    return nullptr;
}

std::string PreferenceTabManager::selectedItemIdentifier() const
{
    const QAction* checked = group_->checkedAction();
    return checked ? checked->objectName().toStdString() : std::string();
}

void PreferenceTabManager::changeTab(QAction* item)
{
    if (!item)
        return;
    item->setChecked(true);
    if (const qsizetype index = group_->actions().indexOf(item); index >= 0 && tabBar_->currentIndex() != index) {
        const QSignalBlocker quiet(tabBar_);
        tabBar_->setCurrentIndex(static_cast<int>(index));
    }
    if (delegate_)
        delegate_->show(item->objectName().toStdString());
}

void PreferenceTabManager::changeTabBy(int offset)
{
    const QList<QAction*> items = group_->actions();
    if (items.isEmpty())
        return;
    const auto count = static_cast<int>(items.size());
    const int from = std::max(0, static_cast<int>(items.indexOf(group_->checkedAction())));
    changeTab(items.at(((from + offset) % count + count) % count));
}

} // namespace glyphora
