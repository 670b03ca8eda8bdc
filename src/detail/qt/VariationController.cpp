#include "detail/qt/VariationController.h"
#include "detail/qt/DetailScrolling.h"

#include "activation/ActionQueue.h"
#include "detail/qt/VariationView.h"
#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "parsing/FontDataExtractor.h"
#include "parsing/FontPaletteExtractor.h"
#include "parsing/VariationExtractor.h"
#include "base/dispatch/DispatchQueue.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/qt/PreviewCellLight.h"
#include "ui/theme/ImageResource.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/frames/qt/ScrollRequests.h"
#include "ui/controls/qt/Slider.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace glyphora {

namespace {

constexpr std::int64_t opticalSizeTag = fourCharCode("opsz");

QString loadingTitle() { return uiText("detail.variations.loading", "Loading variables...", "Message title when loading font variations"); }

} // namespace

VariationController::Loaded VariationController::read(const FontItem& font, const std::vector<FontItem>& siblings)
{
    Loaded loaded;
    if (!font.hasFont())
        return loaded;
    std::vector<FontVarAxis> axes;
    FontVarInstance base;
    font.withFont([&](const FontFace& face) {
        axes = VariationExtractor::extract(face);
        base = VariationExtractor::currentInstance(face);
        try {
            loaded.palette = FontPaletteExtractor::extract(face);
        } catch (const std::exception& error) {
            Support::logger().warning({"Could not extract color palette", loggableText(font.cached().postScriptName),
                                       error.what()});
        }
    });
    std::vector<FontVarInstance> instances;
    for (const FontItem& sibling : siblings) {
        if (!sibling.hasFont()) {
            instances.push_back(FontVarInstance{sibling.cached().displayName, {}});
            continue;
        }
        // A variable file is one face in the library but offers each of its
        // named instances (Thin … Black) as a face of the family would.
        auto faces = sibling.withFont([](const FontFace& face) {
            auto named = VariationExtractor::namedInstances(face);
            if (named.empty())
                named.push_back(VariationExtractor::currentInstance(face));
            return named;
        });
        instances.insert(instances.end(), std::make_move_iterator(faces.begin()), std::make_move_iterator(faces.end()));
    }
    for (const FontVarAxis& axis : axes)
        loaded.variations.push_back(FontVariation{axis, base, instances});
    loaded.familyName = font.cached().displayName;
    try {
        const auto face = std::make_shared<const FontFace>(font.descriptor().file, font.descriptor().faceIndex);
        FontDataExtractor extractor(face, font.url());
        if (!extractor.familyName().empty())
            loaded.familyName = extractor.familyName();
    } catch (const std::exception&) {
        // The display name stands in for a family name that cannot be read.
    }
    return loaded;
}

VariationController::VariationController(FontItem font, const DisplayConfig& config, std::vector<FontItem> siblings,
                                         Preferences* preferences)
    : font_(std::move(font)), config_(config), siblings_(std::move(siblings)), preferences_(preferences)
{
    view_ = new QWidget;
    auto* outer = new QVBoxLayout(view_);
    outer->setContentsMargins(32, 40, 32, 64);
    list_ = new QWidget(view_);
    list_->setMinimumWidth(300);
    list_->setMaximumWidth(600);
    // As wide as its bound allows, not as its rows would like.
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(40);
    // Centred: the list takes the width up to its bound, the sides the rest.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(list_, 1000, Qt::AlignTop);
    centred->addStretch(1);
    outer->addLayout(centred);
    view_->installEventFilter(this);
    messageTitle_ = new QLabel(loadingTitle(), view_);
    messageTitle_->setTextFormat(Qt::PlainText);
    messageTitle_->setAlignment(Qt::AlignCenter);
    QFont titleFont = messageTitle_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setWeight(QFont::DemiBold);
    messageTitle_->setFont(titleFont);
    message_ = new QLabel(view_);
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->hide();
    outer->addWidget(messageTitle_);
    outer->addWidget(message_);
    outer->addStretch(1);
    load();
}

VariationController::~VariationController()
{
    delete view_.data();
    delete auxiliaryView_.data();
}

Preferences& VariationController::preferences() const
{
    return preferences_ ? *preferences_ : Preferences::shared();
}

QWidget* VariationController::auxiliaryView()
{
    if (!auxiliaryView_) {
        auxiliaryView_ = new QWidget;
        auto* layout = new QHBoxLayout(auxiliaryView_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        settingsButton_ = new ColorButton(auxiliaryView_);
        // An icon; its name is still read out and shown as its tip.
        const QString name = uiText("detail.variations.settings", "Options", "Button that opens the settings menu of the Variables detail tab");
        settingsButton_->setBordered(false);
        settingsButton_->setPadding(EdgeInsets{0, 1, 0, 1});
        settingsButton_->setImage(ImageResourceCache::shared().image(ImageResource{"adjustmentsTemplate"},
                                                                     toQColor(Theme::current().Label)),
                                  true);
        settingsButton_->setToolTip(name);
        settingsButton_->setAccessibleName(name);
        layout->addWidget(settingsButton_, 0, Qt::AlignVCenter);
        connect(settingsButton_, &QAbstractButton::pressed, this, [this] {
            QMenu* menu = makeSettingsMenu(settingsButton_);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // Below the button, or above it, inside the window: the tab sits
            // low in the detail pane, where a menu would hang out of it.
            menu->ensurePolished();
            menu->popup(windowplacer::popupPosition(*settingsButton_, menu->sizeHint()));
        });
    }
    return auxiliaryView_.data();
}

void VariationController::load()
{
    std::weak_ptr<char> alive = alive_;
    // Runs on the font action queue; the rows are made on the main queue.
    actionQueue().async([this, alive, font = font_, siblings = siblings_] {
        Loaded loaded = read(font, siblings);
        DispatchQueue::main().async([this, alive, loaded = std::move(loaded)] {
            if (alive.expired())
                return;
            apply(loaded);
        });
    });
}

void VariationController::apply(const Loaded& loaded)
{
    loaded_ = true;
    familyName_ = loaded.familyName;
    const bool hasPaletteRow = loaded.palette && loaded.palette->presets.size() >= 2;
    if (loaded.variations.empty() && !hasPaletteRow) {
        messageTitle_->setText(uiText("detail.variations.empty.title", "No variables available",
                                      "Empty message title when font does not support variables"));
        message_->setText(uiText("detail.variations.empty.message", "This font does not have any adjustable parameters",
                                 "Empty message when font does not support variables"));
        message_->show();
        return;
    }
    messageTitle_->hide();
    message_->hide();
    for (VariationView* row : rows_)
        delete row;
    rows_.clear();
    if (hasPaletteRow)
        rows_.push_back(new VariationView(VariationViewable::make(*loaded.palette), 0, config_.theme, font_, list_,
                                          preferences_));
    for (const FontVariation& variation : loaded.variations) {
        const auto found = variation.baseInstance.values.find(variation.axis.id);
        const double initial = found != variation.baseInstance.values.end() ? found->second : variation.axis.defaultValue;
        rows_.push_back(new VariationView(VariationViewable::make(variation), initial, config_.theme, font_, list_,
                                          preferences_));
    }
    for (VariationView* row : rows_) {
        row->setFamilyName(familyName_);
        row->onChange = [this](double) { notifyChange(); };
    }
    syncOpticalSize();
    showRows();
    refreshPreviews();
}

QString VariationController::messageTitle() const
{
    return messageTitle_->isHidden() ? QString() : messageTitle_->text();
}

std::vector<VariationView*> VariationController::shownRows() const
{
    if (preferences().boolValue(Preferences::variationsShowHiddenAxis()))
        return rows_;
    std::vector<VariationView*> shown;
    for (VariationView* row : rows_)
        if (!row->variation().isHidden())
            shown.push_back(row);
    return shown;
}

void VariationController::showRows()
{
    while (QLayoutItem* item = listLayout_->takeAt(0))
        delete item;
    const auto shown = shownRows();
    for (VariationView* row : rows_)
        row->setVisible(std::find(shown.begin(), shown.end(), row) != shown.end());
    for (VariationView* row : shown)
        listLayout_->addWidget(row);
    fitListWidth();
    // Laid out at once, so that the rows' previews render at their sizes.
    listLayout_->activate();
    view_->layout()->activate();
}

void VariationController::fitListWidth()
{
    // A bound, not a fixed width: the tab can still be made narrower, and
    // the rows follow on the next resize.
    list_->setMaximumWidth(std::clamp(static_cast<int>(view_->width() * 0.8), 300, 600));
}

bool VariationController::eventFilter(QObject* watched, QEvent* event)
{
    // The rows follow the pane's width as the window is resized.
    if (watched == view_ && event->type() == QEvent::Resize)
        fitListWidth();
    return QObject::eventFilter(watched, event);
}

DisplayConfig VariationController::currentConfig() const
{
    DisplayConfig config = config_;
    config.variations.clear();
    for (VariationView* row : shownRows())
        row->variation().configure(config, row->value());
    return config;
}

void VariationController::notifyChange()
{
    if (onChange)
        onChange(currentConfig());
}

void VariationController::syncOpticalSize()
{
    for (VariationView* row : shownRows()) {
        // Only an axis row of the optical-size tag follows the preview size.
        if (row->variation().automaticInstanceName() == std::nullopt)
            continue;
        const double v = std::min(std::max(config_.pointSize, row->variation().minValue()), row->variation().maxValue());
        if (row->value() == row->initialValue())
            row->slider().setValue(v);
        row->setInitialValue(v);
    }
}

void VariationController::refreshPreviews()
{
    for (VariationView* row : shownRows()) {
        for (PreviewCellLight* preview : row->previews())
            preview->renderIfNeeded(QSizeF(), true);
        row->slider().nudge();
    }
}

void VariationController::show(const DisplayConfig& config)
{
    update(config);
    refreshPreviews();
}

void VariationController::update(const DisplayConfig& config)
{
    config_ = config;
    for (VariationView* row : shownRows())
        row->updateTheme(config_.theme);
    syncOpticalSize();
    if (loaded_ && !rows_.empty())
        showRows();
}

void VariationController::setPointSize(double pointSize)
{
    config_.pointSize = pointSize;
    syncOpticalSize();
}

void VariationController::setTheme(const DisplayTheme& theme)
{
    config_.theme = theme;
    for (VariationView* row : shownRows())
        row->updateTheme(theme);
}

QMenu* VariationController::makeSettingsMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const bool enabled = !shownRows().empty();
    auto addToggle = [&](const QString& title, const Preferences::Key<bool>& key) {
        QAction* item = menu->addAction(title);
        item->setCheckable(true);
        item->setChecked(preferences().boolValue(key));
        item->setData(QString::fromStdString(key.name));
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, [this, name = key.name] { toggleSetting(name); });
    };
    addToggle(uiText("detail.variations.hover", "Preview on Hover",
                     "Immediately preview variable adjustments when hovering over axis slider using mouse pointer. "
                     "This is a preference setting in the Variables detail tab. When disabled user needs to click "
                     "and drag the sliders."),
              Preferences::variationsPreviewOnHover());
    addToggle(uiText("detail.variations.hidden", "Show Hidden Axes",
                     "Show variable axes that are marked hidden. This is a preference setting in the Variables detail tab."),
              Preferences::variationsShowHiddenAxis());
    menu->addSeparator();
    QAction* copy = menu->addAction(uiText("detail.variation.copy", "Copy CSS", "Copy variation to CSS format"));
    copy->setEnabled(enabled);
    connect(copy, &QAction::triggered, this, [this] { copyCSS(); });
    QAction* reset = menu->addAction(uiText("detail.variations.reset", "Reset Axes", "Reset variation axes to default values"));
    reset->setEnabled(enabled);
    connect(reset, &QAction::triggered, this, [this] { resetAll(); });
    return menu;
}

void VariationController::toggleSetting(const std::string& key)
{
    for (const Preferences::Key<bool>* known : {&Preferences::variationsPreviewOnHover(), &Preferences::variationsShowHiddenAxis()}) {
        if (known->name == key)
            preferences().set<bool>(!preferences().boolValue(*known), *known);
    }
    syncOpticalSize();
    showRows();
}

void VariationController::resetAll()
{
    for (VariationView* row : shownRows())
        row->reset();
}

std::string VariationController::cssText() const
{
    std::map<std::string, std::string> properties;
    for (VariationView* row : shownRows())
        row->variation().addCSS(properties, row->variation().valueText(row->value()), familyName_);
    std::vector<std::string> lines;
    for (const auto& [name, text] : properties)
        lines.push_back(!name.empty() && name.front() == '@' ? name + " " + text : name + ": " + text + ";");
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    return joined;
}

void VariationController::copyCSS()
{
    QApplication::clipboard()->setText(QString::fromStdString(cssText()));
}

void VariationController::moveDown(KeyScrollStep step)
{
    if (step == KeyScrollStep::document) {
        // To the body's end. The header shrinks as the body scrolls and the
        // end moves with it: a few steps settle on the end that holds.
        scrollViewTo(view_, 2 * view_->height());
        if (QAbstractScrollArea* area = enclosingScrollArea(*view_))
            for (int step = 0; step < 4 && area->verticalScrollBar()->value() != area->verticalScrollBar()->maximum(); ++step)
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        return;
    }
    // The next row whose top is below the first line the header leaves
    // visible; a pixel of rounding from the last move does not count.
    const int top = uncoveredTopOf(view_);
    for (VariationView* row : shownRows()) {
        const int y = row->mapTo(view_, QPoint(0, 0)).y();
        if (y > top + 1) {
            scrollViewTo(view_, y);
            return;
        }
    }
}

void VariationController::moveUp(KeyScrollStep step)
{
    if (step == KeyScrollStep::document) {
        scrollViewTo(view_, 0);
        return;
    }
    const int top = uncoveredTopOf(view_);
    const auto shown = shownRows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const int y = (*it)->mapTo(view_, QPoint(0, 0)).y();
        if (y < top - 1) {
            scrollViewTo(view_, y);
            return;
        }
    }
}

} // namespace glyphora
