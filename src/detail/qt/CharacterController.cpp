#include "detail/qt/CharacterController.h"
#include "ui/timing/qt/ViewAnimations.h"

#include "activation/ActionQueue.h"
#include "detail/CharacterCellMenu.h"
#include "navigation/ViewMenu.h"
#include "detail/qt/CharacterGridCell.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "preview/PreviewCellSize.h"
#include "fileops/qt/CharacterDragger.h"
#include "fileops/qt/CharacterExporter.h"
#include "preview/qt/EngineImageSource.h"
#include "ui/gestures/Magnifier.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/DraggingImageFactory.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/Slider.h"
#include "ui/theme/qt/Skinnable.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

namespace glyphora {

namespace {

// The grid's inset from the pane's edges, in points.
constexpr int detailInset = 7;

// Titles and values come from the font and the reference data ("&aacute;"):
// no "&" may read as a keyboard mnemonic.
QString menuTitle(const std::string& title, const std::string& value)
{
    QString text = toMenuText(title);
    if (!value.empty())
        text += QStringLiteral("  ") + toMenuText(value);
    return text;
}

} // namespace

// The tab's slider as the magnifier's: the knob follows the magnifier, and
// only the user's moves reach it.
class CharacterController::SliderBinding : public Magnifier::Slider {
public:
    SliderBinding(glyphora::Slider& slider, Magnifier& magnifier) : slider_(slider)
    {
        slider_.setChangedHandler([this, &magnifier](glyphora::Slider& moved) {
            if (!moving_)
                magnifier.sliderMoved(moved.value());
        });
        magnifier.setSlider(this);
    }
    ~SliderBinding() override { slider_.setChangedHandler({}); }

    void setBounds(double minimum, double maximum) override
    {
        const bool was = std::exchange(moving_, true);
        slider_.setMinValue(minimum);
        slider_.setMaxValue(maximum);
        moving_ = was;
    }
    void moveKnob(double position) override
    {
        const bool was = std::exchange(moving_, true);
        slider_.setStartValue(position);
        moving_ = was;
    }

private:
    glyphora::Slider& slider_;
    bool moving_ = false;
};

CharacterController::CharacterController(FontItem font, const DisplayConfig& config, std::shared_ptr<TimedQueue> queue)
    : font_(std::move(font)), config_(config),
      model_(CharactersModel::make(queue ? std::move(queue) : TimedQueue::on(actionQueue())))
{
    view_ = new QWidget();
    view_->setObjectName(QStringLiteral("CharactersTab"));
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(detailInset, 0, detailInset, 0);
    grid_ = new GridView(this, view_);
    grid_->setObjectName(QStringLiteral("DetailGrid"));
    grid_->setAccessibleName(toQString(detailTitle(DetailTab::characters)));
    grid_->setDelegate(this);
    grid_->setPadding(0);
    grid_->setGridSize(0);
    grid_->setGridLayout(GridView::Layout::fill);
    grid_->hide();
    layout->addWidget(grid_);
    // Ctrl+C in the grid copies the current cell's character.
    grid_->installEventFilter(this);
    grid_->setCurrentIndexReader([this] { return current_; });

    magnifier_ = std::make_unique<Magnifier>(8, 600, Magnifier::Scaling::logarithmic(0.8), Preferences::shared(),
                                             Preferences::previewSizeDetailCharacters());
    magnifier_->setOnChange([this](double size) { sizeChanged(size); });
    zoom_ = std::make_unique<SteppedMagnifier>(*magnifier_, detailZoomSteps());
    config_.pointSize = magnifier_->value();
    buildBar();
    dragger_ = new CharacterDragger(this);

    model_->load({font_.descriptor().file, font_.descriptor().faceIndex}, whileAlive([this] { refresh(); }));
}

std::function<void()> CharacterController::whileAlive(std::function<void()> work)
{
    // The model's results may arrive after the tab is gone.
    return [alive = QPointer<CharacterController>(this), work = std::move(work)] {
        if (alive)
            work();
    };
}

CharacterController::~CharacterController()
{
    sliderBinding_.reset();
    delete bar_.data();
    delete view_.data();
}

void CharacterController::buildBar()
{
    bar_ = new QWidget();
    bar_->setObjectName(QStringLiteral("CharactersBar"));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    groupSelector_ = new ColorButton(bar_);
    groupSelector_->setObjectName(QStringLiteral("CharactersGroupSelector"));
    groupSelector_->setBordered(false);
    groupSelector_->setPadding(EdgeInsets{0, 6, 0, 2});
    groupSelector_->setImagePosition(ColorButton::ImagePosition::trailing);
    groupSelector_->setText(QString::fromStdString(model_->selectedGroup().localizedName()));
    groupSelector_->setToolTip(
        uiText("characters.categories.tooltip", "Choose Character Category", "Tooltip for character category selector"));
    groupSelector_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_J));
    connect(groupSelector_, &QAbstractButton::pressed, this, [this] {
        auto menu = makeGroupMenu();
        // The current group opens right over the button, as a pop-up list does.
        menu->exec(groupSelector_->mapToGlobal(QPoint(0, 0)), menu->activeAction());
    });

    searchField_ = new QLineEdit(bar_);
    searchField_->setObjectName(QStringLiteral("CharactersSearch"));
    searchField_->setPlaceholderText(uiText("tools.search", "Search", "Placeholder string for search field"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setFixedSize(130, 25);
    searchField_->installEventFilter(this);
    // Ctrl+F reaches the field through the detail (focusSearchField()), as
    // it reaches the toolbar's search elsewhere: Alt+F opens the File menu.
    connect(searchField_, &QLineEdit::textChanged, this, [this] {
        if (!settingSearchText_)
            searchTextChanged();
    });
    connect(searchField_, &QLineEdit::returnPressed, this, [this] { searchNow(); });

    orderSelector_ = new ColorButton(bar_);
    orderSelector_->setObjectName(QStringLiteral("CharactersOrderSelector"));
    orderSelector_->setBordered(false);
    orderSelector_->setPadding(EdgeInsets{0, 4, 0, 4});
    orderSelector_->setToolTip(uiText("view.sort", "Sort by", "View menu sorting item"));
    orderSelector_->setAccessibleName(orderSelector_->toolTip());
    orderSelector_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
    connect(orderSelector_, &QAbstractButton::pressed, this, [this] {
        auto menu = makeOrderMenu();
        menu->exec(orderSelector_->mapToGlobal(QPoint(0, 0)));
    });

    slider_ = new Slider(bar_);
    slider_->setAccessibleName(uiText("tools.slider.size", "Font Size", "Accessible name of the size slider"));
    slider_->setFixedWidth(100);
    sliderBinding_ = std::make_unique<SliderBinding>(*slider_, *magnifier_);

    row->addWidget(groupSelector_, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(searchField_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(orderSelector_, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(slider_, 0, Qt::AlignVCenter);

    // The bar hears of every theme change, the interface's included.
    bar_->installEventFilter(this);
    applyBarTheme();
}

void CharacterController::applyBarTheme()
{
    const Theme& theme = Theme::current();
    auto& images = ImageResourceCache::shared();
    groupSelector_->setNormalColor(toQColor(theme.Label));
    groupSelector_->setImage(images.image(ImageResource::arrowUpDownTemplate, toQColor(theme.Label)), true);
    // The order's icon in the button's own colour, which follows the theme as it paints.
    orderSelector_->setImage(ImageResourceCache::load(ImageResource::sortTemplate), true);

    QPalette palette = searchField_->palette();
    palette.setColor(QPalette::Base, toQColor(theme.Base));
    palette.setColor(QPalette::Window, toQColor(theme.Base));
    palette.setColor(QPalette::Text, toQColor(theme.Action));
    palette.setColor(QPalette::PlaceholderText, toQColor(theme.Label));
    searchField_->setPalette(palette);
    const QIcon icon(QPixmap::fromImage(images.image(ImageResource::searchTemplate, toQColor(theme.Action))));
    if (!searchIcon_) {
        // The icon is a button of the field: a screen reader names it, and a
        // click on it puts the focus in the field.
        searchIcon_ = searchField_->addAction(icon, QLineEdit::LeadingPosition);
        searchIcon_->setText(searchField_->placeholderText());
        connect(searchIcon_, &QAction::triggered, this, [this] { focusSearchField(); });
    } else {
        searchIcon_->setIcon(icon);
    }
}

QWidget* CharacterController::contentView() { return view_; }
QWidget* CharacterController::auxiliaryView() { return bar_; }

void CharacterController::focusSearchField()
{
    if (searchField_ && searchField_->isVisible()) {
        searchField_->setFocus(Qt::ShortcutFocusReason);
        searchField_->selectAll();
    }
}
QLineEdit& CharacterController::searchField() { return *searchField_; }
ColorButton& CharacterController::groupSelector() { return *groupSelector_; }
ColorButton& CharacterController::orderSelector() { return *orderSelector_; }
double CharacterController::pointSize() const { return magnifier_->value(); }

void CharacterController::show(const DisplayConfig& config)
{
    grid_->show();
    config_ = config;
    config_.pointSize = magnifier_->value();
    applyTheme();
    // Back from another tab: the grid stays where the user left it.
    if (grid_->visibleRect().top() == 0) {
        reload(true, true);
    } else {
        reload(false, false);
        fadeIn(view_);
    }
}

void CharacterController::hide() { grid_->hide(); }

void CharacterController::update(const DisplayConfig& config)
{
    config_ = config;
    config_.pointSize = magnifier_->value();
    applyTheme();
    reload(false, false);
}

void CharacterController::stopAnimations() { grid_->stopCellAnimations(); }

void CharacterController::setPointSize(double size)
{
    config_.pointSize = size;
    config_.pointSize = magnifier_->value();
    reload(false, false);
}

void CharacterController::setCompareItem(const std::optional<FontItem>& item)
{
    config_.compareItem = item;
    config_.pointSize = magnifier_->value();
    reload(false, false);
}

void CharacterController::setTheme(const DisplayTheme& theme)
{
    const bool sameStyle = theme.style == config_.theme.style;
    config_.theme = theme;
    config_.pointSize = magnifier_->value();
    applyTheme();
    reload(!sameStyle, !sameStyle);
}

void CharacterController::setOptions(const DisplayOptions& options)
{
    config_.options = options;
    config_.pointSize = magnifier_->value();
    reload(false, false);
}

void CharacterController::sizeChanged(double size)
{
    if (config_.pointSize == size)
        return;
    config_.pointSize = size;
    reload(false, false);
}

void CharacterController::applyTheme()
{
    const Theme theme =
        Theme::forStyle(config_.theme.style, std::nullopt, false).content(config_.theme.foreground, config_.theme.background);
    grid_->setBackgroundColor(toQColor(theme.Base));
    grid_->setGridColor(toQColor(theme.Base));
    slider_->update();
    orderSelector_->update();
}

void CharacterController::reload(bool toTop, bool animated)
{
    // Another list of characters: the index no longer names the character clicked.
    setCurrent(std::nullopt);
    grid_->stopCellAnimations();
    if (toTop)
        grid_->relayout(GridScrollPos::top());
    else
        grid_->relayout();
    if (animated && grid_->displayedIndices())
        grid_->revealCells(grid_->displayedIndices()->start, false);
    if (onReload)
        onReload();
}

void CharacterController::refresh()
{
    groupSelector_->setText(QString::fromStdString(model_->selectedGroup().localizedName()));
    model_->update(model_->selectedGroup(), searchField_->text().toStdString(), false, whileAlive([this] { reload(true, true); }));
}

std::unique_ptr<QMenu> CharacterController::makeGroupMenu()
{
    auto menu = std::make_unique<QMenu>();
    QAction* positioned = nullptr;
    bool first = true;
    for (const auto& section : model_->groupSections()) {
        if (!first)
            menu->addSeparator();
        first = false;
        for (const auto& entry : section) {
            QAction* action = menu->addAction(menuTitle(entry.name, std::to_string(entry.count)));
            action->setData(QString::fromStdString(entry.name));
            const CharGrouper::Group group = entry.group;
            connect(action, &QAction::triggered, this, [this, group] { selectGroup(group); });
            if (!positioned && group == model_->selectedGroup())
                positioned = action;
        }
    }
    if (positioned)
        menu->setActiveAction(positioned);
    return menu;
}

std::unique_ptr<QMenu> CharacterController::makeOrderMenu()
{
    auto menu = std::make_unique<QMenu>();
    const CharGrouper::Order current = CharactersModel::storedOrder();
    for (CharGrouper::Order order : CharGrouper::allOrders) {
        QAction* action = menu->addAction(QString::fromStdString(CharGrouper::localizedName(order)));
        action->setCheckable(true);
        action->setChecked(order == current);
        connect(action, &QAction::triggered, this, [this, order] { selectOrder(order); });
    }
    return menu;
}

void CharacterController::selectGroup(const CharGrouper::Group& group)
{
    if (group == model_->selectedGroup())
        return;
    groupSelector_->setText(QString::fromStdString(group.localizedName()));
    model_->update(group, searchField_->text().toStdString(), false, whileAlive([this] { reload(true, true); }));
}

void CharacterController::selectOrder(CharGrouper::Order order)
{
    if (order == CharactersModel::storedOrder())
        return;
    model_->order(order, whileAlive([this] { reload(true, true); }));
}

void CharacterController::searchNow()
{
    groupSelector_->setText(QString::fromStdString(model_->selectedGroup().localizedName()));
    model_->update(model_->selectedGroup(), searchField_->text().toStdString(), false, whileAlive([this] { reload(true, false); }));
}

void CharacterController::searchTextChanged()
{
    model_->update(model_->selectedGroup(), searchField_->text().toStdString(), true, whileAlive([this] { reload(true, false); }));
}

bool CharacterController::handleEscape()
{
    if (searchField_->text().isEmpty()) {
        // The grid takes the focus: the pane's keys (Home, End, Escape) reach it from there.
        grid_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    settingSearchText_ = true;
    searchField_->clear();
    settingSearchText_ = false;
    model_->update(model_->selectedGroup(), "", false, whileAlive([this] { reload(true, false); }));
    return true;
}

bool CharacterController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bar_ && isThemeChange(event))
        applyBarTheme();
    if (watched == searchField_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return handleEscape();
    if (watched == grid_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && current_) {
        // The grid takes Ctrl+C before any shortcut of the window does.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        copyCurrent();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

DisplayConfig CharacterController::cellConfig(const CharacterItem& item) const
{
    DisplayConfig config = config_;
    config.alignment = DisplayConfig::Alignment::center;
    config.content = item.isMapped() ? DisplayContent::character(item.scalar) : DisplayContent::glyph(item.glyph);
    // Auto Size evens out faces drawn small or large on their em.
    if (config.options.contains(DisplayOptions::autoSize))
        config.pointSize *= model_->sizeScale();
    return config;
}

std::int64_t CharacterController::numberOfCells(GridView&)
{
    return static_cast<std::int64_t>(model_->characters().size());
}

QSize CharacterController::cellSize(std::int64_t index, GridView&)
{
    const CharacterItem item = CharacterCellMenu::itemAt(model_->characters(), index);
    // The cells keep one size: Auto Size scales only what they draw.
    DisplayConfig config = cellConfig(item);
    config.pointSize = config_.pointSize;
    const auto size = PreviewCellSize::forGrid(config, false, view_->width());
    return {size.width, size.height};
}

GridCell* CharacterController::newCell(GridView&)
{
    return new CharacterGridCell(std::make_unique<EngineImageSource>());
}

GridCell* CharacterController::configure(GridCell& gridCell, GridView&)
{
    auto& cell = static_cast<CharacterGridCell&>(gridCell);
    const CharacterItem item = CharacterCellMenu::itemAt(model_->characters(), cell.index);
    cell.setFontItem(font_);
    cell.configure(cellConfig(item), std::nullopt);
    cell.setValid(true);
    cell.setToolTip(QString::fromStdString(CharacterCellMenu::label(item, model_->glyphNames())));
    cell.setCurrent(current_ && *current_ == cell.index);
    return &cell;
}

void CharacterController::setCurrent(std::optional<std::int64_t> index)
{
    if (index == current_)
        return;
    for (std::optional<std::int64_t> shown : {current_, index})
        if (shown && grid_)
            if (GridCell* cell = grid_->cellAt(*shown))
                static_cast<CharacterGridCell&>(cell->view()).setCurrent(shown == index);
    current_ = index;
}

bool CharacterController::copyCurrent()
{
    if (!current_ || *current_ < 0 || static_cast<std::size_t>(*current_) >= model_->characters().size())
        return false;
    // As the cell menu's Copy Character: rich text in the font, with its plain text.
    QGuiApplication::clipboard()->setMimeData(mimeDataForCell(*current_, true).release());
    return true;
}

void CharacterController::didPlace(GridCell& gridCell, bool, GridView&)
{
    // At the cell's own size whether it is about to be revealed or scrolled
    // in: a recycled cell keeps its last character's bitmap until it renders.
    auto& cell = static_cast<CharacterGridCell&>(gridCell);
    cell.renderIfNeeded(QSizeF(), true);
}

void CharacterController::gridCellClicked(GridCell& cell, Qt::KeyboardModifiers)
{
    Support::logger().debug({"Clicked char/glyph", std::to_string(cell.index)});
    setCurrent(cell.index);
    // A click ends the search field's edit; the keys go on from the grid.
    grid_->setFocus(Qt::MouseFocusReason);
}

void CharacterController::gridBackgroundClicked()
{
    grid_->setFocus(Qt::MouseFocusReason);
}

void CharacterController::gridCellRightClicked(GridCell& cell, QPoint globalPosition)
{
    const bool alt = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    const std::unique_ptr<QMenu> menu = makeCellMenu(cell.index, alt);
    menu->exec(globalPosition);
}

CharacterExportRequest CharacterController::exportRequest(const CharacterItem& item) const
{
    CharacterExportRequest request;
    request.fontFile = font_.descriptor().file;
    request.faceIndex = font_.descriptor().faceIndex;
    request.glyph = item.glyph;
    request.scalar = item.scalar;
    request.stringValue = item.stringValue;
    const std::string postScriptName = font_.descriptor().name.value_or(std::string());
    request.postScriptName = CharacterCellMenu::isFileSafe(postScriptName) ? postScriptName : "font";
    request.characterName = CharacterCellMenu::fileSafeName(item, model_->glyphNames());
    request.pointSize = config_.pointSize;
    request.foreground = config_.theme.foreground;
    return request;
}

std::unique_ptr<QMimeData> CharacterController::mimeDataForCell(std::int64_t index, bool altHeld) const
{
    const CharacterItem item = CharacterCellMenu::itemAt(model_->characters(), index);
    std::unique_ptr<QMimeData> data = makeCharacterMimeData(exportRequest(item), altHeld);
    // Rich text goes with its plain text, for targets that take only text.
    if (!data->hasText())
        data->setText(QString::fromStdString(item.stringValue));
    return data;
}

namespace {

// Shows an item or its alternate as Alt stands while the menu is open; the
// Alt key itself stays with the menu (it would close it otherwise).
class AlternateItem final : public QObject {
public:
    AlternateItem(QMenu& menu, QAction& plain, QAction& alternate, bool altHeld)
        : QObject(&menu), plain_(plain), alternate_(alternate)
    {
        show(altHeld);
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Alt && key->key() != Qt::Key_AltGr)
            return false;
        show(event->type() == QEvent::KeyPress);
        return true;
    }

private:
    void show(bool alternate)
    {
        plain_.setVisible(!alternate);
        alternate_.setVisible(alternate);
    }

    QAction& plain_;
    QAction& alternate_;
};

} // namespace

std::unique_ptr<QMenu> CharacterController::makeCellMenu(std::int64_t index, bool altHeld)
{
    using Kind = CharacterMenuRow::Kind;
    auto menu = std::make_unique<QMenu>();
    const CharacterItem item = CharacterCellMenu::itemAt(model_->characters(), index);
    QAction* copyGlyph = nullptr;
    QAction* copyGlyphSvg = nullptr;
    for (const CharacterMenuRow& row : CharacterCellMenu::rows(item, model_->glyphNames())) {
        if (row.kind == Kind::separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(menuTitle(row.title, row.value));
        action->setObjectName(QString::number(static_cast<int>(row.kind)));
        action->setEnabled(row.enabled);
        if (row.kind == Kind::header) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            continue;
        }
        if (row.copyText) {
            const QString text = QString::fromStdString(*row.copyText);
            connect(action, &QAction::triggered, this, [text] { QGuiApplication::clipboard()->setText(text); });
            continue;
        }
        if (row.kind == Kind::copyCharacter) {
            connect(action, &QAction::triggered, this, [this, index] {
                QGuiApplication::clipboard()->setMimeData(mimeDataForCell(index, true).release());
            });
        } else if (row.kind == Kind::copyOutline) {
            // The outline as PDF and SVG, and as an image for the programs
            // that paste nothing else.
            copyGlyph = action;
            action->setIcon(QIcon(QPixmap::fromImage(ImageResourceCache::shared().image(
                ImageResource::vectorRectTemplate, toQColor(Theme::current().Action)))));
            connect(action, &QAction::triggered, this, [this, index] {
                const CharacterItem copied = CharacterCellMenu::itemAt(model_->characters(), index);
                QGuiApplication::clipboard()->setMimeData(makeGlyphCopyMimeData(exportRequest(copied)).release());
            });
        } else if (row.kind == Kind::copyOutlineSvg) {
            // The SVG file, as a drag with Alt would not give it.
            copyGlyphSvg = action;
            connect(action, &QAction::triggered, this, [this, index] {
                std::unique_ptr<QMimeData> data = mimeDataForCell(index, false);
                auto svg = std::make_unique<QMimeData>();
                svg->setUrls(data->urls());
                svg->setData(QStringLiteral("image/svg+xml"), data->data(QStringLiteral("image/svg+xml")));
                QGuiApplication::clipboard()->setMimeData(svg.release());
            });
        }
    }
    if (copyGlyph && copyGlyphSvg)
        new AlternateItem(*menu, *copyGlyph, *copyGlyphSvg, altHeld);
    return menu;
}

void CharacterController::gridCellDragStarted(GridCell& gridCell)
{
    auto& cell = static_cast<CharacterGridCell&>(gridCell);
    const CharacterItem item = CharacterCellMenu::itemAt(model_->characters(), cell.index);
    dragger_->setModifierReader(modifierReader);
    dragger_->setExecutor(dragExecutor);
    if (cell.image() && !cell.flags().previewInvalid) {
        dragger_->drag(exportRequest(item), cell.grab(), std::nullopt);
        return;
    }
    // Nothing drawn yet: the character's name at the pointer.
    const auto image = DraggingImageFactory::imageComponents(
        std::nullopt, QString(), QString::fromStdString(CharacterCellMenu::label(item, model_->glyphNames())), false,
        cell.layoutDirection() == Qt::RightToLeft);
    dragger_->drag(exportRequest(item), image.pixmap, image.origin);
}

} // namespace glyphora
