#include "pairing/qt/PairingViews.h"

#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "fileops/qt/FontMenuView.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "pairing/PairingRules.h"
#include "ui/ReducedMotion.h"
#include "ui/qt/Alerter.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/FontItemMimeData.h"
#include "ui/qt/UiText.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

namespace glyphora {

PairingModelSignals::PairingModelSignals(PairingModel& model, QObject* parent) : QObject(parent)
{
    subscription_ = model.notifier().subscribe([this](const PairingModel::Change& change) { emit changed(change); });
}

QMenu* makeDropDownMenu(DropDownMenuProviding& provider, QWidget* parent, bool* chosen)
{
    auto* menu = new QMenu(parent);
    const auto items = provider.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu->addAction(QString::fromStdString(items[i].title));
        action->setCheckable(items[i].checked);
        action->setChecked(items[i].checked);
        action->setEnabled(items[i].enabled);
        action->setToolTip(QString::fromStdString(items[i].toolTip));
        action->setData(qulonglong(i));
        QObject::connect(action, &QAction::hovered, menu, [&provider, i] { provider.highlight(i); });
        QObject::connect(action, &QAction::triggered, menu, [&provider, i, chosen] {
            if (chosen)
                *chosen = true;
            provider.choose(i);
        });
    }
    menu->setToolTipsVisible(true);
    return menu;
}

bool popUpDropDown(DropDownMenuProviding& provider, QWidget* parent, const QPoint& globalPos)
{
    bool chosen = false;
    QMenu* menu = makeDropDownMenu(provider, parent, &chosen);
    QAction* initial = nullptr;
    if (const auto index = provider.initialItem(); index && int(*index) < menu->actions().size())
        initial = menu->actions().at(int(*index));
    menu->exec(globalPos, initial);
    delete menu;
    if (!chosen)
        provider.dismiss();
    return chosen;
}

std::optional<PairingDrop> readPairingDrop(const QMimeData* data)
{
    // Only our own font items: their reader bounds the ids and ignores a bad payload.
    const auto items = readFontItems(data);
    if (items.empty())
        return std::nullopt;
    PairingDrop drop{FontItemDescriptor::allFontIDs(items), std::nullopt};
    if (!items.front().primaryID.empty())
        drop.primaryID = items.front().primaryID;
    if (drop.fontIDs.empty())
        return std::nullopt;
    return drop;
}

// --- The cell of one block.

PairingCandidateCell::PairingCandidateCell(PairingModel& model, ThemeWrapper& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme)
{
    setAcceptDrops(true);
    connect(&theme_, &ThemeWrapper::changed, this, qOverload<>(&QWidget::update));
    // A new cell shows itself after a short delay, fading in.
    const double seconds = ReducedMotion::shared().duration(0.3);
    if (seconds <= 0) {
        revealed_ = 1;
    } else {
        QTimer::singleShot(int(seconds * 1000), this, [this] {
            auto* fade = new QPropertyAnimation(this, "revealed", this);
            fade->setDuration(200);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
}

void PairingCandidateCell::setRow(const PairingModel::Candidate& row)
{
    if (row == row_)
        return;
    row_ = row;
    setToolTip(row.font ? QString::fromStdString(row.font->name + " " + row.font->style) : QString());
    update();
}

void PairingCandidateCell::setRevealed(qreal value)
{
    revealed_ = value;
    update();
}

QRect PairingCandidateCell::styleRect() const
{
    const int line = fontMetrics().height();
    return QRect(8, 6 + line, width() - 16, line);
}

void PairingCandidateCell::paintEvent(QPaintEvent*)
{
    if (row_.isHidden || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = theme_.theme();
    // A selected cell sits on a rounded plate; the others are parted by a hairline.
    if (row_.isSelected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(theme.Interface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    } else {
        painter.fillRect(QRect(4, 0, width() - 8, 1), toQColor(theme.Interface));
    }
    // Full-strength text roles: the active cell's name and style stand out,
    // the others' read as labels.
    const QColor nameColor = toQColor(row_.isSelected ? theme.Title : theme.Label);
    const QColor styleColor = toQColor(row_.isSelected ? theme.Action : theme.LabelAction);
    QFont nameFont = font();
    nameFont.setBold(true);
    const bool struck = row_.font && !row_.font->isCandidate;
    nameFont.setStrikeOut(struck);
    QFont styleFont = font();
    styleFont.setStrikeOut(struck);
    const int line = fontMetrics().height();
    const QRect nameRect(8, 6, width() - 16, line);
    painter.setPen(nameColor);
    painter.setFont(nameFont);
    // Family and style names come from font files: drawn as plain text.
    const QString name = row_.font ? QString::fromStdString(row_.font->name)
                                   : uiText("pairing.sidebar.missing", "Missing font", "Sidebar row without a font");
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetrics(nameFont).elidedText(name, Qt::ElideMiddle, nameRect.width()));
    painter.setFont(styleFont);
    painter.setPen(styleColor);
    if (row_.font) {
        QString style = QString::fromStdString(row_.font->style);
        if (row_.isSelected && row_.font->isCandidate)
            style += QStringLiteral(" \u25BE");
        painter.drawText(styleRect(), Qt::AlignLeft | Qt::AlignTop,
                         QFontMetrics(styleFont).elidedText(style, Qt::ElideRight, styleRect().width()));
    }
    // Only the block's information fades in after its delay.
    if (row_.info) {
        painter.setOpacity(revealed_);
        painter.setFont(font());
        painter.drawText(QRect(8, 6 + 2 * line, width() - 16, line), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(*row_.info));
    }
}

void PairingCandidateCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool wasSelected = row_.isSelected;
    model_.select(row_, event->modifiers().testFlag(Qt::ShiftModifier),
                  event->modifiers().testFlag(Qt::ControlModifier));
    if (wasSelected && styleRect().contains(event->position().toPoint())) {
        if (auto menu = model_.stylesMenu(row_)) {
            popUpDropDown(*menu, this, mapToGlobal(styleRect().topLeft()));
            return;
        }
    }
    pressedAt_ = event->position();
    dragging_ = false;
    event->accept();
}

void PairingCandidateCell::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || dragging_)
        return;
    const QPointF moved = event->position() - *pressedAt_;
    if (PairingRules::startsDrag(moved.x(), moved.y())) {
        dragging_ = true;
        startDrag();
    }
}

void PairingCandidateCell::mouseReleaseEvent(QMouseEvent*)
{
    pressedAt_.reset();
    dragging_ = false;
}

bool PairingCandidateCell::startDrag()
{
    const auto drag = model_.dragFonts(row_);
    if (!drag || !dragSource)
        return false;
    FontItemDescriptor descriptor;
    for (const auto& font : drag->fonts)
        descriptor.fontIDs.push_back(font.id);
    descriptor.primaryID = drag->dragged.id;
    descriptor.allTitle = row_.font ? row_.font->name : std::string();
    descriptor.allBadge = std::to_string(descriptor.fontIDs.size());
    descriptor.primaryTitle = drag->dragged.displayName;
    dragSource->drag({descriptor}, grab(), Qt::CopyAction);
    return true;
}

QMenu* PairingCandidateCell::makeContextMenu()
{
    const auto fonts = model_.contextMenuFonts(row_);
    if (fonts.fonts.empty() || !fontDelegate) {
        auto* menu = new QMenu(this);
        menu->addAction(uiText("pairing.menu.unavailable", "Unavailable", "Context menu of a font not in the library"))
            ->setEnabled(false);
        return menu;
    }
    FontDelegate::Origin origin;
    origin.kind = fonts.oneFamily ? FontDelegate::Origin::Kind::family : FontDelegate::Origin::Kind::targeted;
    if (row_.font)
        origin.name = row_.font->id;
    QPointer<PairingCandidateCell> self(this);
    auto respond = [self](const MenuEntry& entry) {
        if (!self)
            return;
        if (entry.action == FontCommand::showFontDetails) {
            if (const auto* target = std::get_if<FontDetailTarget>(&entry.payload); target && self->showFontDetails)
                self->showFontDetails(*target);
        } else if (entry.action == FontCommand::quickAttach || entry.action == FontCommand::quickAttachGeneric) {
            if (self->quickAttach)
                self->quickAttach();
        } else {
            Support::logger().info({"No responder for", entry.action});
        }
    };
    return makeFontMenu(fontDelegate->menu(fonts.fonts, origin, true), fontDelegate, std::move(respond), this);
}

void PairingCandidateCell::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PairingCandidateCell::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(fontItemMimeType()))
        event->acceptProposedAction();
}

void PairingCandidateCell::dropEvent(QDropEvent* event)
{
    const auto drop = readPairingDrop(event->mimeData());
    if (!drop)
        return;
    model_.dropFonts(drop->fontIDs, drop->primaryID, row_);
    event->acceptProposedAction();
}

// --- The sidebar.

PairingSidebar::PairingSidebar(PairingModel& model, ThemeWrapper& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme)
{
    setObjectName("PairingSidebar");
    // The rows' fonts leave as the lists' do: receivers outside the program
    // get exported copies, never the library's files.
    dragSource_ = std::make_unique<FontDragSource>();
    QPointer<QWidget> view = this;
    dragger_ = FontDragger::make(
        [view] {
            QWidget* window = view ? view->window() : nullptr;
            auto alerter = std::make_shared<Alerter>([view]() -> QWidget* { return view ? view->window() : nullptr; });
            return std::make_shared<ExportAction>(std::move(alerter), exportDesktop(window));
        },
        Preferences::shared());
    dragger_->setFontDelegate([this] { return fontDelegate_; });
    dragger_->attach(*dragSource_);
    auto* signals_ = new PairingModelSignals(model_, this);
    connect(signals_, &PairingModelSignals::changed, this, [this](PairingModel::Change change) {
        if (change == PairingModel::Change::assignments || change == PairingModel::Change::topOffset)
            sync();
    });
    connect(&theme_, &ThemeWrapper::changed, this, qOverload<>(&QWidget::update));
    sync();
}

PairingSidebar::~PairingSidebar() = default;

PairingCandidateCell* PairingSidebar::cell(std::size_t blockID) const
{
    const auto found = cells_.find(blockID);
    return found == cells_.end() ? nullptr : found->second;
}

void PairingSidebar::setFontDelegate(std::shared_ptr<FontDelegate> delegate)
{
    fontDelegate_ = std::move(delegate);
    for (auto& [id, cell] : cells_)
        cell->fontDelegate = fontDelegate_;
}

void PairingSidebar::setMenuResponders(std::function<void(const FontDetailTarget&)> showFontDetails,
                                       std::function<void()> quickAttach)
{
    showFontDetails_ = std::move(showFontDetails);
    quickAttach_ = std::move(quickAttach);
    for (auto& [id, cell] : cells_) {
        cell->showFontDetails = showFontDetails_;
        cell->quickAttach = quickAttach_;
    }
}

void PairingSidebar::sync()
{
    // One cell per block id: cells of blocks that went away are dropped,
    // the others keep their identity and move.
    const auto places = PairingRules::rowPlaces(model_.assignments(), model_.topOffset());
    std::map<std::size_t, PairingCandidateCell*> kept;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& place = places[i];
        PairingCandidateCell* cell = this->cell(place.blockID);
        if (!cell) {
            cell = new PairingCandidateCell(model_, theme_, this);
            cell->fontDelegate = fontDelegate_;
            cell->showFontDetails = showFontDetails_;
            cell->quickAttach = quickAttach_;
            cell->dragSource = dragSource_.get();
        }
        kept[place.blockID] = cell;
        cell->setRow(model_.assignments()[i]);
        cell->setGeometry(0, int(place.y), width(), int(place.height));
        cell->setVisible(place.height > 0);
    }
    for (auto& [id, cell] : cells_)
        if (!kept.contains(id))
            delete cell;
    cells_ = std::move(kept);
    update();
}

void PairingSidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sync();
}

void PairingSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(theme_.theme().Base));
}

// --- The bottom bar.

namespace {

QToolButton* pairingBarButton(QWidget* parent, const QString& glyph, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(glyph);
    button->setToolTip(tip);
    return button;
}

} // namespace

PairingToolbar::PairingToolbar(PairingModel& model, ThemeWrapper& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme)
{
    setObjectName("PairingToolbar");
    setFixedHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    spacer_ = new QWidget(this);
    auto* left = new QHBoxLayout(spacer_);
    left->setContentsMargins(0, 0, 0, 0);
    layout_ = pairingBarButton(spacer_, QString(), uiText("pairing.toolbar.layout", "Text layout", "Layout menu tooltip"));
    layout_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    left->addWidget(layout_);
    left->addStretch(1);
    row->addWidget(spacer_);
    previous_ = pairingBarButton(this, QStringLiteral("\u2039"),
                                 uiText("pairing.toolbar.previous", "Previous family", "Toolbar button tooltip"));
    next_ = pairingBarButton(this, QStringLiteral("\u203A"),
                             uiText("pairing.toolbar.next", "Next family", "Toolbar button tooltip"));
    if (layoutDirection() == Qt::RightToLeft)
        std::swap(previous_, next_);
    position_ = new QLabel(this);
    position_->setTextFormat(Qt::PlainText);
    position_->setMinimumWidth(60);
    position_->setAlignment(Qt::AlignCenter);
    family_ = new QLabel(this);
    family_->setTextFormat(Qt::PlainText);
    help_ = pairingBarButton(this, QStringLiteral("?"),
                             uiText("pairing.toolbar.help", "How candidates work", "Toolbar button tooltip"));
    remove_ = pairingBarButton(this, QStringLiteral("\u2212"),
                               uiText("pairing.toolbar.remove", "Remove family", "Toolbar button tooltip"));
    duplicate_ = pairingBarButton(this, QStringLiteral("\u2197"),
                                  uiText("pairing.toolbar.duplicate", "Open in new window", "Toolbar button tooltip"));
    row->addWidget(previous_);
    row->addWidget(position_);
    row->addWidget(next_);
    row->addWidget(family_, 1);
    row->addWidget(help_);
    row->addWidget(remove_);
    row->addWidget(duplicate_);

    connect(previous_, &QToolButton::clicked, this, [this] { model_.selectPreviousCandidate(); });
    connect(next_, &QToolButton::clicked, this, [this] { model_.selectNextCandidate(); });
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (model_.canRemoveCandidate())
            model_.removeCandidate();
    });
    connect(duplicate_, &QToolButton::clicked, this, [this] { model_.duplicateStudio(); });
    connect(layout_, &QToolButton::clicked, this, [this] {
        if (!layoutMenu)
            return;
        QMenu* menu = layoutMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(layout_->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
    });
    connect(help_, &QToolButton::clicked, this, [this] {
        if (popover_) {
            popover_->close();
            return;
        }
        auto* popover = new QLabel(this, Qt::Popup);
        popover->setAttribute(Qt::WA_DeleteOnClose);
        popover->setTextFormat(Qt::PlainText);
        popover->setWordWrap(true);
        popover->setMargin(12);
        popover->setFixedWidth(260);
        popover->setText(uiText("pairing.toolbar.helpText",
                                "Select a text block, then step through the families with the arrows. "
                                "Drop fonts on a block to add their families.",
                                "Help popover of the pairing toolbar"));
        popover->adjustSize();
        popover->move(help_->mapToGlobal(QPoint(0, -popover->height())));
        popover->show();
        popover_ = popover;
    });
    auto* signals_ = new PairingModelSignals(model_, this);
    connect(signals_, &PairingModelSignals::changed, this, [this](PairingModel::Change) { sync(); });
    connect(&theme_, &ThemeWrapper::changed, this, [this] {
        sync();
        update();
    });
    sync();
}

QString PairingToolbar::positionText() const { return position_->text(); }

void PairingToolbar::setSidebarWidth(int width) { spacer_->setFixedWidth(std::max(0, width - 8)); }

void PairingToolbar::sync()
{
    const auto text = PairingRules::positionText(model_.candidateIndex(), model_.candidateCount(),
                                                 uiText("pairing.toolbar.of", "of", "3 of 10").toStdString());
    position_->setText(text ? QString::fromStdString(*text) : QStringLiteral("\u2014"));
    QString family;
    if (const auto index = model_.candidateIndex(); index && *index < model_.candidates()->list.size())
        family = QString::fromStdString(model_.candidates()->list[*index]);
    family_->setText(family);
    const bool canStep = model_.candidateCount() >= 2;
    previous_->setEnabled(canStep);
    next_->setEnabled(canStep);
    remove_->setEnabled(model_.canRemoveCandidate());
    // The help shows while there are families but none is current.
    help_->setVisible(!model_.candidateIndex() && model_.candidateCount() > 0);
    layout_->setText(QString::fromStdString(model_.layoutName()) + QStringLiteral(" \u25B4"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, toQColor(theme_.theme().Label));
    palette.setColor(QPalette::ButtonText, toQColor(theme_.theme().Label));
    setPalette(palette);
}

void PairingToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(theme_.theme().Base));
    painter.setPen(toQColor(theme_.theme().rowSeparator));
    painter.drawLine(0, 0, width(), 0);
}

} // namespace glyphora
