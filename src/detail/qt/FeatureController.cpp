#include "detail/qt/FeatureController.h"

#include "activation/ActionQueue.h"
#include "detail/FeaturePreviewModel.h"
#include "detail/ScriptMenuModel.h"
#include "detail/qt/FeaturePreview.h"
#include "preview/PreviewCellSize.h"
#include "ui/theme/ImageResource.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/BorderView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/grid/qt/IndicatorHeaderView.h"
#include "ui/controls/qt/Label.h"
#include "ui/alerts/qt/MessageViewController.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace glyphora {

namespace {

// The script query a language item stands for, kept in the item's data.
QVariant queryData(const FeaturesDataSource::ScriptQuery& query)
{
    return QStringList{toQString(query.scriptTag.rawValue), toQString(query.langSysTag.rawValue)};
}

std::optional<FeaturesDataSource::ScriptQuery> queryOf(const QVariant& data)
{
    if (data.typeId() != QMetaType::QStringList)
        return std::nullopt;
    const QStringList tags = data.toStringList();
    if (tags.size() != 2)
        return std::nullopt;
    return FeaturesDataSource::ScriptQuery{toUtf8(tags[0]), toUtf8(tags[1])};
}

QString withSecondary(const std::string& title, const std::string& secondary)
{
    return secondary.empty() ? toQString(title) : toQString(title) + "  " + toQString(secondary);
}

} // namespace

FeatureController::FeatureController(FontItem font, DisplayConfig config, DispatchQueue loadingQueue, std::string locale)
    : font_(std::move(font)),
      config_(std::move(config)),
      loadingQueue_(std::move(loadingQueue)),
      dataSource_(std::make_shared<FeaturesDataSource>(font_)),
      choice_(config_.features),
      scriptSelector_(std::move(locale))
{
}

FeatureController::~FeatureController()
{
    // The views are the tab's, wherever the pane put them; their rows call
    // back into the tab.
    groups_.clear();
    delete view_.data();
    delete auxiliaryView_.data();
    if (scriptSelectorButton_ && !scriptSelectorButton_->parent())
        delete scriptSelectorButton_.data();
}

void FeatureController::setOnCommittedFeature(std::function<void(const DisplayFeature&, bool enabled)> handler)
{
    choice_.onCommittedFeature = std::move(handler);
}

void FeatureController::setOnChangedFeatures(std::function<void(const DisplayFeatures&)> handler)
{
    choice_.onChangedFeatures = std::move(handler);
}

QWidget* FeatureController::contentView()
{
    if (view_)
        return view_;
    view_ = new QWidget();
    view_->setObjectName("featuresTab");
    auto* layout = new QHBoxLayout(view_);
    layout->setContentsMargins(32, 0, 32, 32);
    list_ = new QWidget(view_);
    list_->setObjectName("featureList");
    list_->setMinimumWidth(300);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    listLayout_->addStretch(1);
    // The list takes eight tenths of the width, centred.
    layout->addStretch(1);
    layout->addWidget(list_, 8);
    layout->addStretch(1);
    list_->hide();

    const std::vector<FeaturesDataSource::ScriptQuery> queries = dataSource_->scriptQueries();
    selectScript(scriptSelector_.preferredQuery(queries, config_.content)
                     .value_or(FeaturesDataSource::ScriptQuery::defaultQuery()));
    return view_;
}

MessageViewController& FeatureController::messageController()
{
    if (!messageController_)
        messageController_ = std::make_unique<MessageViewController>();
    return *messageController_;
}

void FeatureController::showMessage(const std::string& title, const std::string& message)
{
    std::vector<std::string> messages;
    if (!message.empty())
        messages.push_back(message);
    messageController().show(title, messages, *contentView());
}

ColorButton* FeatureController::scriptSelectorButton()
{
    if (scriptSelectorButton_)
        return scriptSelectorButton_;
    scriptSelectorButton_ = new ColorButton();
    scriptSelectorButton_->setObjectName("scriptSelector");
    scriptSelectorButton_->setText(toQString(ScriptDetector::defaultName()));
    scriptSelectorButton_->setBordered(false);
    scriptSelectorButton_->setPadding(EdgeInsets{0, 6, 0, 2});
    scriptSelectorButton_->setImage(ImageResourceCache::shared().image(ImageResource{"arrowUpDownTemplate"},
                                                                      toQColor(Theme::current().Label)),
                                    true);
    scriptSelectorButton_->setImagePosition(ColorButton::ImagePosition::trailing);
    scriptSelectorButton_->setToolTip(
        uiText("detail.features.scripts.tooltip", "Choose Script", "Tooltip for script and languages selector"));
    // The menu opens as the button goes down.
    QObject::connect(scriptSelectorButton_, &QAbstractButton::pressed, this,
                     [this] { showScriptMenu(scriptSelectorButton_); });
    return scriptSelectorButton_;
}

QWidget* FeatureController::auxiliaryView()
{
    if (auxiliaryView_)
        return auxiliaryView_;
    auxiliaryView_ = new QWidget();
    auto* layout = new QHBoxLayout(auxiliaryView_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scriptSelectorButton(), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_J), auxiliaryView_);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { showScriptMenu(scriptSelectorButton_); });
    return auxiliaryView_;
}

std::unique_ptr<QMenu> FeatureController::makeScriptMenu()
{
    auto menu = std::make_unique<QMenu>();
    for (const ScriptMenuModel::ScriptItem& script : ScriptMenuModel::items(dataSource_->scriptQueries(), scriptSelector_)) {
        QMenu* languages = menu->addMenu(withSecondary(script.title, script.secondary));
        for (const ScriptMenuModel::LanguageItem& language : script.languages) {
            // The tag follows the name in the small secondary text.
            MenuItemDescriptor row = MenuItemDescriptor::item(language.title);
            row.secondary = language.secondary;
            row.smallSecondary = true;
            QAction* item = menus::makeAction(row, languages);
            languages->addAction(item);
            item->setData(queryData(language.query));
            QObject::connect(item, &QAction::triggered, this, [this, item] {
                if (const auto query = queryOf(item->data()))
                    selectScript(*query);
            });
        }
    }
    return menu;
}

void FeatureController::showScriptMenu(QWidget* from)
{
    if (!from)
        return;
    QMenu* menu = makeScriptMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(from->mapToGlobal(QPoint(0, 0)));
}

void FeatureController::selectScript(const FeaturesDataSource::ScriptQuery& query)
{
    dataSource_->setScript(query);
    scriptSelectorButton()->setText(toQString(ScriptMenuModel::buttonTitle(query, scriptSelector_)));
    showMessage(toUtf8(uiText("detail.features.loading", "Loading features...",
                              "Message title when loading typographic features")),
                {});
    loadFeatures();
}

void FeatureController::loadFeatures()
{
    ++pendingLoads_;
    // The loader works on copies: the main thread may pick another query or
    // change the configuration while it runs.
    const FeaturesDataSource::ScriptQuery query = dataSource_->script();
    std::weak_ptr<int> alive = alive_;
    loadingQueue_.async([this, alive, source = std::shared_ptr<const FeaturesDataSource>(dataSource_), query] {
        std::vector<LoadedGroup> loaded;
        std::vector<DisplayFeature> defaults;
        const std::vector<glyphora::FeatureGroup> groups = source->featureGroups(query);
        if (!groups.empty()) {
            for (const glyphora::FeatureGroup& group : groups) {
                LoadedGroup loadedGroup{group.displayName, {}};
                for (const auto& subGroup : group.subGroups)
                    for (const DisplayFeature& feature : subGroup) {
                        auto model = std::make_shared<FeaturePreviewModel>(source, feature, query);
                        model->loadSamples();
                        loadedGroup.previews.push_back(std::move(model));
                    }
                loaded.push_back(std::move(loadedGroup));
            }
            defaults = source->defaultFeatures();
        }
        DispatchQueue::main().async([this, alive, loaded = std::move(loaded), defaults = std::move(defaults)]() mutable {
            if (alive.expired())
                return;
            completeLoad(std::move(loaded), std::move(defaults));
        });
    });
}

void FeatureController::completeLoad(std::vector<LoadedGroup> groups, std::vector<DisplayFeature> defaults)
{
    --pendingLoads_;
    choice_.takeDefaults(defaults);
    if (!groups.empty()) {
        messageController().hide(true);
        buildList(groups);
        return;
    }
    showMessage(toUtf8(uiText("detail.features.empty.title", "No features available",
                              "Empty message title when font does not support typographic features")),
                toUtf8(uiText("detail.features.empty.message", "This font does not support OpenType features",
                              "Empty message when font does not support typographic features")));
}

FeatureController::FeatureRow FeatureController::makeRow(const std::shared_ptr<FeaturePreviewModel>& model)
{
    const DisplayFeature feature = model->feature();
    auto* row = new IndicatorHeaderView(toQString(FeatureRows::title(feature, dataSource_->nameMap())),
                                        FeatureRows::isOn(feature, choice_.state()), FeatureRows::isAlternate(feature),
                                        list_);
    row->label()->setTextFormat(Qt::PlainText);
    row->setObjectName(toQString(feature.rawValue()));
    if (!row->isAlternate()) {
        row->setOnHover([this, row, feature](const HoverState& state) {
            choice_.hover(feature, row->isEnabled, state.hover.has_value());
        });
        row->onClick = [this, row, feature](QMouseEvent*) {
            const bool wasOn = row->isEnabled;
            row->isEnabled = !wasOn;
            row->updateIndicator(HoverState::normal());
            setFeature(feature, !wasOn, false);
        };
    }
    row->onRightClick = [this, feature](QMouseEvent* event) {
        QMenu* menu = makeCopyMenu(feature).release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event ? event->globalPosition().toPoint() : QCursor::pos());
    };
    return {row, std::make_shared<FeaturePreview>(model, font_, config_)};
}

void FeatureController::buildList(const std::vector<LoadedGroup>& loaded)
{
    for (FeatureGroup& group : groups_) {
        delete group.title;
        for (FeatureRow& row : group.features)
            delete row.title;
    }
    groups_.clear(); // the previews delete their views

    int position = 0;
    for (const LoadedGroup& loadedGroup : loaded) {
        FeatureGroup group;
        group.title = new BorderView(list_);
        group.title->setBorder(BorderEdges{BorderEdges::bottom});
        auto* headerLayout = new QHBoxLayout(group.title);
        headerLayout->setContentsMargins(16, 40, 0, 8);
        group.label = new Label(toQString(loadedGroup.name), Label::Variant::header, group.title);
        group.label->setTextFormat(Qt::PlainText);
        headerLayout->addWidget(group.label);
        headerLayout->addStretch(1);
        listLayout_->insertWidget(position++, group.title);
        for (const std::shared_ptr<FeaturePreviewModel>& model : loadedGroup.previews) {
            FeatureRow row = makeRow(model);
            listLayout_->insertWidget(position++, row.title);
            listLayout_->insertWidget(position++, row.preview->view());
            group.features.push_back(std::move(row));
        }
        groups_.push_back(std::move(group));
    }
    list_->show();
    // Lay the tree out now, so that the previews render at their sizes.
    listLayout_->activate();
    view_->layout()->activate();
    refreshPreviews();
}

void FeatureController::refreshIndicators()
{
    for (FeatureGroup& group : groups_)
        for (FeatureRow& row : group.features) {
            row.title->isEnabled = FeatureRows::isOn(row.preview->feature(), choice_.state());
            row.title->updateIndicator(HoverState::normal());
        }
}

void FeatureController::refreshPreviews()
{
    for (FeatureGroup& group : groups_) {
        group.label->applyVariant();
        group.title->setBorderColor(toQColor(Theme::current().rowSeparator));
        group.title->update();
        for (FeatureRow& row : group.features) {
            row.title->updateIndicator(HoverState::normal());
            row.title->label()->applyVariant();
            row.preview->update(config_);
        }
    }
}

void FeatureController::setFeature(const DisplayFeature& feature, bool enabled, bool transient)
{
    choice_.setFeature(feature, enabled, transient);
    if (!transient)
        refreshIndicators();
}

std::unique_ptr<QMenu> FeatureController::makeCopyMenu(const DisplayFeature& feature)
{
    auto menu = std::make_unique<QMenu>();
    QAction* heading = menu->addAction(toMenuText(FeatureRows::tagText(feature)));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setEnabled(false);
    menu->addSeparator();
    QAction* copy = menu->addAction(uiText("feature.copy.css", "Copy CSS value", "Context menu item to copy css"));
    copy->setData(toQString(FeatureRows::cssText(feature)));
    QObject::connect(copy, &QAction::triggered, copy, [copy] {
        if (copy->data().typeId() == QMetaType::QString)
            QApplication::clipboard()->setText(copy->data().toString());
    });
    return menu;
}

void FeatureController::show(const DisplayConfig& config)
{
    contentView();
    if (!groups_.empty())
        list_->show();
    config_ = config;
    choice_.takeOver(config.features);
    refreshIndicators();
    messageController().applyTheme();
    refreshPreviews();
}

void FeatureController::hide()
{
    if (list_)
        list_->hide();
}

void FeatureController::update(const DisplayConfig& config)
{
    config_ = config;
    messageController().applyTheme();
    refreshPreviews();
}

void FeatureController::setContent(const DisplayContent& content)
{
    config_.content = content;
    refreshPreviews();
}

void FeatureController::setTheme(const DisplayTheme& theme)
{
    config_.theme = theme;
    refreshPreviews();
    messageController().applyTheme();
}

void FeatureController::setFeatures(const DisplayFeatures& features)
{
    choice_.takeOver(features);
    refreshIndicators();
    config_.features = features;
    refreshPreviews();
}

void FeatureController::setOptions(const DisplayOptions& options)
{
    config_.options = options;
    refreshPreviews();
}

int FeatureController::lineStep() const
{
    const DisplayConfig preview = FeaturePreviewModel::previewConfig(config_, DisplayFeature::otCustom("    "));
    return PreviewCellSize::forGrid(preview, true, view_ ? view_->width() : 0).height;
}

namespace {

// The scroll area the pane shows the tab in, if any.
QAbstractScrollArea* enclosingScrollArea(QWidget* view)
{
    for (QWidget* widget = view ? view->parentWidget() : nullptr; widget; widget = widget->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            return area;
    return nullptr;
}

} // namespace

void FeatureController::scrollTo(int y)
{
    if (QAbstractScrollArea* area = enclosingScrollArea(view_))
        area->verticalScrollBar()->setValue(y);
}

void FeatureController::moveDown(KeyScrollStep step)
{
    QAbstractScrollArea* area = enclosingScrollArea(view_);
    if (!area)
        return;
    const int top = area->verticalScrollBar()->value();
    switch (step) {
    case KeyScrollStep::line:
        scrollTo(top + lineStep());
        break;
    case KeyScrollStep::page:
        for (const FeatureGroup& group : groups_) {
            const int y = group.title->mapTo(view_, QPoint(0, 0)).y();
            if (y > top) {
                scrollTo(y);
                break;
            }
        }
        break;
    case KeyScrollStep::document:
        scrollTo(area->verticalScrollBar()->maximum());
        break;
    }
}

void FeatureController::moveUp(KeyScrollStep step)
{
    QAbstractScrollArea* area = enclosingScrollArea(view_);
    if (!area)
        return;
    const int top = area->verticalScrollBar()->value();
    switch (step) {
    case KeyScrollStep::line:
        scrollTo(std::max(0, top - lineStep()));
        break;
    case KeyScrollStep::page:
        for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
            const int y = group->title->mapTo(view_, QPoint(0, 0)).y();
            if (y < top) {
                scrollTo(y);
                break;
            }
        }
        break;
    case KeyScrollStep::document:
        scrollTo(0);
        break;
    }
}

std::unique_ptr<DetailContentControlling>
makeFeatureController(const FontItem& font, const DisplayConfig& config,
                      std::function<void(const DisplayFeatures&)> onChanged,
                      std::function<void(const DisplayFeature&, bool enabled)> onCommitted)
{
    auto controller = std::make_unique<FeatureController>(font, config, actionQueue());
    controller->setOnChangedFeatures(std::move(onChanged));
    controller->setOnCommittedFeature(std::move(onCommitted));
    return controller;
}

} // namespace glyphora
