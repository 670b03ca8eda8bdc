#include "app/qt/ImportChooser.h"

#include "ui/base/qt/QtConversions.h"
#include "activation/TagRemoveAction.h"
#include "exchange/TagExtractor.h"
#include "app/qt/FilePanel.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "parsing/FontExtension.h"
#include "backups/qt/BackupOpenPanel.h"
#include "backups/qt/ExtractionDialog.h"
#include "remote/RemoteConfigurator.h"
#include "catalogue/qt/SyncOptionsDialog.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainMenu.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace glyphora {

namespace {

constexpr const char* actionProperty = "importSourceAction";

// A mixed mark: a dash in the menu's text colour where a check would be.
QIcon mixedMark(const QWidget& menu)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(menu.palette().color(QPalette::WindowText), 2));
    painter.drawLine(4, 8, 12, 8);
    return QIcon(pixmap);
}

void applyMark(QAction& action, SourceState state, const QWidget& menu)
{
    action.setCheckable(true);
    action.setChecked(state == SourceState::on);
    action.setIcon(state == SourceState::mixed ? mixedMark(menu) : QIcon());
    action.setProperty("mixed", state == SourceState::mixed);
}

// "Fonts (*.otf *.OTF ...)": the extensions the importer reads, in either case.
QString fontFilesFilter()
{
    QStringList patterns;
    for (const FontExtension extension : FontExtension::allCases()) {
        const std::string_view raw = extension.rawValue();
        if (raw.empty())
            continue;
        const QString name = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        patterns << QStringLiteral("*.") + name << QStringLiteral("*.") + name.toUpper();
    }
    return uiText("import.files.filter", "Fonts", "File dialog filter of font files") + QStringLiteral(" (")
           + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

// A window-modal file dialog on a visible window (else application modal)
// that never blocks its caller.
void chooseWithDialog(QWidget* window, const ImportChooser::FileChoice& choice,
                      std::function<void(std::vector<std::filesystem::path>)> chosen)
{
    auto* panel = new QFileDialog(window && window->isVisible() ? window : nullptr, choice.title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(panel->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    panel->setFileMode(choice.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters(choice.nameFilters);
    panel->setLabelText(QFileDialog::Accept, uiText("import.button", "Import", "Button that imports"));
    QObject::connect(panel, &QFileDialog::filesSelected, panel, [chosen = std::move(chosen)](const QStringList& files) {
        std::vector<std::filesystem::path> paths;
        for (const QString& file : files)
            paths.push_back(pathFromQString(file));
        chosen(std::move(paths));
    });
    panel->open();
}

} // namespace

ImportChooser::ImportChooser(std::weak_ptr<ImportHandler> handler, std::function<QWidget*()> window,
                             std::shared_ptr<Alerting> alerter, PanelFactory panels, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), window_(std::move(window)), alerter_(std::move(alerter)),
      panels_(std::move(panels))
{
    if (!panels_)
        panels_ = [](QWidget* window) { return std::make_shared<FilePanel>(window); };
    setFileChooser(nullptr);
}

void ImportChooser::setFileChooser(FileChooser chooser)
{
    if (chooser)
        files_ = std::move(chooser);
    else
        files_ = chooseWithDialog;
}

ImportSourceItem::Action ImportChooser::actionOf(const QAction& action)
{
    const QVariant value = action.property(actionProperty);
    return value.isValid() ? static_cast<ImportSourceItem::Action>(value.toInt()) : ImportSourceItem::Action::none;
}

void ImportChooser::addItems(QMenu& menu, const std::vector<ImportSourceItem>& items)
{
    using Action = ImportSourceItem::Action;
    for (const ImportSourceItem& item : items) {
        if (item.isSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = nullptr;
        const QString title = item.marked ? toQString(item.title) : toMenuText(item.title);
        if (!item.submenu.empty()) {
            QMenu* submenu = menu.addMenu(title);
            addItems(*submenu, item.submenu);
            action = submenu->menuAction();
        } else {
            action = menu.addAction(title);
        }
        action->setProperty(actionProperty, static_cast<int>(item.action));
        action->setToolTip(QString::fromStdString(item.toolTip));
        action->setVisible(!item.hidden);
        action->setEnabled(item.enabled);
        if (!item.shortcut.empty())
            action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
        if (item.state)
            applyMark(*action, *item.state, menu);
        switch (item.action) {
        case Action::importDirectory: connect(action, &QAction::triggered, this, [this] { importDirectory(); }); break;
        case Action::importFiles: connect(action, &QAction::triggered, this, [this] { importFiles(); }); break;
        case Action::toggleFontBook: connect(action, &QAction::triggered, this, [this] { onToggleFontBook(); }); break;
        case Action::extract:
            connect(action, &QAction::triggered, this, [this, kind = item.extractor] { extractTags(kind); });
            break;
        case Action::importTags: connect(action, &QAction::triggered, this, [this] { importBackup(); }); break;
        case Action::toggleGoogle: connect(action, &QAction::triggered, this, [this] { toggleGoogle(); }); break;
        default:
            // The other sources are hidden or disabled on this platform for now.
            break;
        }
    }
    menu.setToolTipsVisible(true);
}

QMenu* ImportChooser::makeMenu(bool live, bool withTags, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    auto handler = handler_.lock();
    addItems(*menu, importsources::items(importsources::currentState(handler.get()), withTags));
    if (live) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            auto current = handler_.lock();
            updateMarks(*menu, importsources::currentState(current.get()));
        });
    }
    return menu;
}

void ImportChooser::updateMarks(QMenu& menu, const ImportSourcesState& state)
{
    using Action = ImportSourceItem::Action;
    for (QAction* action : menu.actions()) {
        switch (actionOf(*action)) {
        case Action::toggleAdobe: applyMark(*action, state.adobeImported ? SourceState::on : SourceState::off, menu); break;
        case Action::toggleGoogle: applyMark(*action, state.googleImported ? SourceState::on : SourceState::off, menu); break;
        case Action::toggleFontBook:
            applyMark(*action, importsources::fontBookState(state.importSystemFonts, state.fontBookShown), menu);
            break;
        case Action::toggleSupplemental:
            applyMark(*action, state.supplementalImported ? SourceState::on : SourceState::off, menu);
            break;
        default: break;
        }
    }
}

void ImportChooser::installFileMenu(MainMenu& mainMenu)
{
    QAction* item = mainMenu.itemWithTag(MenuTags::fileMenu, MenuTags::importSources);
    if (!item)
        return;
    QMenu* menu = makeMenu(true, true, mainMenu.menuWithTag(MenuTags::fileMenu));
    item->setMenu(menu);
    item->setEnabled(true);
    // The shortcut works while the menu is closed too.
    if (QWidget* window = window_ ? window_() : nullptr)
        for (QAction* action : menu->actions())
            if (!action->shortcut().isEmpty())
                window->addAction(action);
}

void ImportChooser::importDirectory()
{
    FileAccessRequest request;
    request.startDir = StartDir::last();
    request.title = uiText("import.directory.title", "Choose folder", "Font directory import title").toStdString();
    request.message = uiText("import.directory.message",
                             "Select which folder you want to import.\nGlyphora will add the location to the sidebar "
                             "and will automatically import new fonts.",
                             "Font directory import message")
                          .toStdString();
    request.prompt = uiText("import.button", "Import", "Font directory import button").toStdString();
    request.allowsMultiple = true;
    std::weak_ptr<ImportHandler> weak = handler_;
    panels_(window_ ? window_() : nullptr)
        ->requestAccess(request, [weak](std::vector<std::filesystem::path> chosen, DirectoryOptions options) {
            Support::logger().info({"Import directory", chosen});
            auto handler = weak.lock();
            if (!handler)
                return;
            for (const auto& folder : chosen)
                handler->importDirectory(folder, options, std::nullopt);
        });
}

void ImportChooser::extractTags(const std::string& kind)
{
    using Type = exchange::TagExtractor::ExtractorType;
    static const std::vector<std::pair<std::string, Type>> kinds{
        {"FontExplorer", Type::FontExplorer}, {"Suitcase", Type::Suitcase},   {"FontBook", Type::FontBook},
        {"RightFont", Type::RightFont},       {"FontBase", Type::FontBase},   {"Directories", Type::Directories},
    };
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const auto& entry) { return entry.first == kind; });
    if (found == kinds.end()) {
        Support::logger().warning({"Unknown kind of extraction", kind});
        return;
    }
    exchange::TagExtractor::Environment environment;
    environment.alerter = alerter_;
    environment.chooser = std::make_shared<exchange::LibraryChooser>(window_);
    environment.confirming = std::make_shared<exchange::ExtractionConfirmation>(window_);
    std::make_shared<exchange::TagExtractor>(std::move(environment))->extract(found->second);
}

void ImportChooser::importFiles()
{
    FileChoice choice;
    choice.title = uiText("import.files.panel.title", "Choose font files", "Title of the font files import dialog");
    choice.nameFilters = {fontFilesFilter(), uiText("import.files.all", "All Files", "File dialog filter") + QStringLiteral(" (*)")};
    choice.multiple = true;
    std::weak_ptr<ImportHandler> weak = handler_;
    files_(window_ ? window_() : nullptr, choice, [weak](std::vector<std::filesystem::path> chosen) {
        Support::logger().info({"Import files", chosen.size()});
        if (auto handler = weak.lock(); handler && !chosen.empty())
            handler->importFiles(chosen);
    });
}

void ImportChooser::importBackup()
{
    QPointer<ImportChooser> self = this;
    exchange::BackupOpenPanel::choose(window_ ? window_() : nullptr, [self](const std::filesystem::path& chosen) {
        if (self && self->restoreBackup_)
            self->restoreBackup_(chosen);
    });
}

void ImportChooser::onToggleFontBook()
{
    // The menu item's mixed state: the source is on but its sidebar row is
    // hidden; choosing the item shows the row again and changes nothing else.
    if (Preferences::shared().boolValue(Preferences::importSystemFonts()) && !importsources::isFontBookShown()) {
        importsources::showFontBook();
        return;
    }
    toggleFontBook();
}

void ImportChooser::toggleFontBook(std::function<void()> done, std::shared_ptr<Alerting> alerter)
{
    const bool on = Preferences::shared().boolValue(Preferences::importSystemFonts());
    Support::logger().info({"Toggle Font Book import", on});
    if (on) {
        removeSource(Tag::fontBook(), std::move(done), std::move(alerter));
        return;
    }
    if (auto handler = handler_.lock())
        handler->importFontBook();
    if (done)
        done();
}

void ImportChooser::setRemoteConfigurator(std::shared_ptr<RemoteConfigurator> configurator)
{
    remoteConfigurator_ = std::move(configurator);
}

void ImportChooser::toggleGoogle(std::function<void()> done)
{
    auto handler = handler_.lock();
    const bool imported = handler && handler->isImported(importsources::googleTag());
    Support::logger().info({"Toggle Google import", imported});
    if (imported) {
        removeSource(importsources::googleTag(), std::move(done));
        return;
    }
    presentSyncOptions([done = std::move(done)](bool) {
        if (done)
            done();
    });
}

void ImportChooser::presentSyncOptions(std::function<void(bool)> completion)
{
    if (!remoteConfigurator_) {
        if (completion)
            completion(false);
        return;
    }
    glyphora::presentSyncOptions(remoteConfigurator_, window_ ? window_() : nullptr, std::move(completion));
}

void ImportChooser::removeSource(const Tag& tag, std::function<void()> done, std::shared_ptr<Alerting> alerter)
{
    auto action = std::make_shared<TagRemoveAction>(alerter ? std::move(alerter) : alerter_);
    action->afterRemove = std::move(done);
    action->remove({tag});
}

void ImportChooser::relocate(const Tag& tag)
{
    FileAccessRequest request;
    // The panel opens where the location's folder was; a folder that is gone
    // opens the nearest folder above it that is still there.
    auto handler = handler_.lock();
    const std::optional<std::filesystem::path> recorded = handler ? handler->directoryURL(tag) : std::nullopt;
    request.startDir = recorded && !recorded->empty() ? StartDir::dir(existingFolderAt(*recorded)) : StartDir::last();
    request.message = uiText("import.relocate.message",
                             "Select the folder that contains the fonts for this location. Glyphora will relink "
                             "the imported location to this folder.\n \u26A0\uFE0F Imported fonts that are not "
                             "stored in the chosen folder will be removed from Glyphora.",
                             "Font directory relocate message")
                          .toStdString();
    request.prompt = uiText("import.button", "Import", "Font directory import button").toStdString();
    request.allowsMultiple = false;
    std::weak_ptr<ImportHandler> weak = handler_;
    panels_(window_ ? window_() : nullptr)
        ->requestAccess(request, [weak, tag](std::vector<std::filesystem::path> chosen, DirectoryOptions) {
            if (chosen.empty()) {
                Support::logger().info({"Did not select folder to relocate"});
                return;
            }
            Support::logger().info({"Relocate directory", tag.id(), chosen.front()});
            if (auto handler = weak.lock())
                handler->relocate(tag, chosen.front());
        });
}

std::filesystem::path ImportChooser::existingFolderAt(const std::filesystem::path& recorded)
{
    std::error_code error;
    std::filesystem::path folder = recorded;
    while (!std::filesystem::is_directory(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

} // namespace glyphora
