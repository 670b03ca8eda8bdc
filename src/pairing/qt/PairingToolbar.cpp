#include "pairing/qt/PairingToolbar.h"


#include "ui/base/qt/QtConversions.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "fileops/qt/FontMenuView.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "pairing/PairingRules.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/base/qt/UiText.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QApplication>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

// The rounded plate around the bar's family controls.
class PairingCapsule final : public QWidget {
public:
    PairingCapsule(ThemeWrapper& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(theme_.theme().Interface));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    ThemeWrapper& theme_;
};

QFont pairingLabelFont(const QFont& base, qreal points)
{
    QFont font = base;
    font.setPointSizeF(points);
    font.setWeight(QFont::Medium);
    return font;
}

// The layout drop-down: the layout's name and an up-and-down arrow.
class PairingLayoutButton final : public QAbstractButton {
public:
    PairingLayoutButton(ThemeWrapper& theme, std::function<bool()> showingMenu, QWidget* parent)
        : QAbstractButton(parent), theme_(theme), showingMenu_(std::move(showingMenu))
    {
        setFont(pairingLabelFont(font(), 12));
        setCursor(Qt::ArrowCursor);
        // The whole name, always: the bar gives way elsewhere.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setObjectName(QStringLiteral("pairingLayoutButton"));
    }
    QSize sizeHint() const override
    {
        // Room for the name's exact width: a width rounded down cuts its
        // last letters for an ellipsis in some fonts and sizes.
        const QFontMetricsF metrics(font());
        const int name = static_cast<int>(std::ceil(metrics.horizontalAdvance(text())));
        return {6 + name + 6 + 8 + 6, static_cast<int>(std::ceil(metrics.height())) + 8};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int arrowSpace = 6 + 8;
    // The name as it is drawn: whole, unless the button is narrower than it asks.
    QString shownText() const
    {
        return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textWidth());
    }

protected:
    int textWidth() const { return std::max(0, width() - 12 - arrowSpace); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme& theme = theme_.theme();
        const QFontMetricsF metrics(font());
        const QString name = shownText();
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        const QRect textRect(mirrored ? 6 + arrowSpace : 6, 0, textWidth(), height());
        painter.setPen(toQColor(showingMenu_() || isDown() ? theme.ActionPressed : theme.Action));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignAbsolute | (mirrored ? Qt::AlignRight : Qt::AlignLeft),
                         name);
        const qreal nameWidth = metrics.horizontalAdvance(name);
        const qreal arrowX = mirrored ? textRect.right() - nameWidth - 6 - 4 : textRect.left() + nameWidth + 6 + 4;
        painter.setPen(QPen(toQColor(theme.Label), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawUpDownArrow(painter, QPointF(arrowX, height() / 2.0), 10);
    }

private:
    ThemeWrapper& theme_;
    std::function<bool()> showingMenu_;
};

} // namespace

PairingToolbar::PairingToolbar(PairingModel& model, ThemeWrapper& theme, ThemeWrapper& contentTheme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme), contentTheme_(contentTheme)
{
    setObjectName("PairingToolbar");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The family half: a capsule of at most 200 points, 8 points in from its edges.
    candidates_ = new QWidget(this);
    auto* around = new QHBoxLayout(candidates_);
    around->setContentsMargins(8, 8, 8, 8);
    capsule_ = new PairingCapsule(theme_, candidates_);
    capsule_->setMaximumWidth(200);
    capsule_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    around->addWidget(capsule_);
    auto* controls = new QHBoxLayout(capsule_);
    controls->setContentsMargins(2, 1, 2, 1);
    controls->setSpacing(0);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    remove_ = new PairingIconButton(PairingIconButton::Glyph::remove, theme_, capsule_);
    remove_->setToolTip(
        uiText("pairing.remove", "Remove Font Candidate", "Tooltip for button to remove candidate font from pairing list"));
    previous_ = new PairingIconButton(mirrored ? PairingIconButton::Glyph::forward : PairingIconButton::Glyph::back,
                                      theme_, capsule_);
    previous_->setToolTip(uiText("pairing.previous", "Previous Font",
                                 "Help text for button to navigate to previous pairing candidate font"));
    next_ = new PairingIconButton(mirrored ? PairingIconButton::Glyph::back : PairingIconButton::Glyph::forward,
                                  theme_, capsule_);
    next_->setToolTip(
        uiText("pairing.next", "Next Font", "Tooltip for button to navigate to next pairing candidate font"));
    position_ = new QLabel(capsule_);
    position_->setTextFormat(Qt::PlainText);
    position_->setAlignment(Qt::AlignCenter);
    position_->setFont(pairingLabelFont(font(), 11));
    position_->setMinimumWidth(0);
    position_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    position_->installEventFilter(this);
    controls->addWidget(remove_);
    controls->addWidget(position_, 1);
    controls->addWidget(previous_);
    controls->addWidget(next_);
    capsule_->installEventFilter(this);
    row->addWidget(candidates_);

    // The layout half, in the text's colours.
    auto* layoutHalf = new QWidget(this);
    auto* tools = new QHBoxLayout(layoutHalf);
    tools->setContentsMargins(8, 4, 8, 4);
    layout_ = new PairingLayoutButton(contentTheme_, [this] { return showingLayoutMenu_; }, layoutHalf);
    duplicate_ = new PairingIconButton(PairingIconButton::Glyph::newWindow, contentTheme_, layoutHalf);
    duplicate_->setToolTip(
        uiText("pairing.duplicate", "Open in New Window", "Tooltip for button to duplicate pairing studio window"));
    tools->addWidget(layout_);
    tools->addStretch(1);
    tools->addSpacing(16);
    tools->addWidget(duplicate_);
    row->addWidget(layoutHalf, 1);

    connect(previous_, &QAbstractButton::clicked, this, [this] { model_.selectPreviousCandidate(); });
    connect(next_, &QAbstractButton::clicked, this, [this] { model_.selectNextCandidate(); });
    connect(remove_, &QAbstractButton::clicked, this, [this] {
        if (model_.canRemoveCandidate())
            model_.removeCandidate();
    });
    connect(duplicate_, &QAbstractButton::clicked, this, [this] { model_.duplicateStudio(); });
    connect(layout_, &QAbstractButton::clicked, this, [this] { openLayoutMenu(); });
    auto* signals_ = new PairingModelSignals(model_, this);
    connect(signals_, &PairingModelSignals::changed, this, [this](PairingModel::Change) { sync(); });
    for (ThemeWrapper* wrapper : {&theme_, &contentTheme_})
        connect(wrapper, &ThemeWrapper::changed, this, [this] {
            sync();
            update();
            capsule_->update();
            layout_->update();
        });
    sync();
}

PairingToolbar::~PairingToolbar() { closeHelp(); }

QString PairingToolbar::shownLayoutName() const { return static_cast<const PairingLayoutButton*>(layout_)->shownText(); }

QString PairingToolbar::positionText() const { return position_->text(); }

void PairingToolbar::setSidebarWidth(int width)
{
    candidates_->setFixedWidth(std::max(0, width));
    update();
}

void PairingToolbar::sync()
{
    const auto index = model_.candidateIndex();
    const std::size_t count = model_.candidateCount();
    const QString dash = QStringLiteral("\u2014");
    shortPosition_ = index ? QString::number(qulonglong(*index + 1)) : dash;
    fullPosition_ = count < 1 ? dash
                              : uiText("pairing.index", "%1 of %2",
                                       "Index and count of currently selected font in pairing studio, e.g. 3 of 10")
                                    .arg(shortPosition_)
                                    .arg(qulonglong(count));
    fitPosition();
    const bool canStep = count > 1;
    previous_->setEnabled(canStep);
    next_->setEnabled(canStep);
    remove_->setEnabled(model_.canRemoveCandidate());
    // Layout names are the user's own: shown as they are.
    layout_->setText(QString::fromStdString(model_.layoutName()));
    layout_->updateGeometry();
    QPalette palette = position_->palette();
    palette.setColor(QPalette::WindowText, toQColor(theme_.theme().Action));
    position_->setPalette(palette);
}

void PairingToolbar::fitPosition()
{
    // The long form only where it fits with room to spare.
    const int room = position_->width();
    const bool fits = QFontMetrics(position_->font()).horizontalAdvance(fullPosition_) < room;
    position_->setText(fits ? fullPosition_ : shortPosition_);
}

void PairingToolbar::offerHelp()
{
    if (model_.candidateCount() > 1) {
        closeHelp();
        return;
    }
    if (help_ || !isVisible())
        return;
    // A bubble that neither takes the focus nor grabs the pointer: it comes
    // by itself when the window opens, and goes when the pointer leaves the
    // capsule or a click lands anywhere.
    auto* bubble = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    bubble->setAttribute(Qt::WA_ShowWithoutActivating);
    bubble->setAttribute(Qt::WA_DeleteOnClose);
    bubble->setTextFormat(Qt::PlainText);
    bubble->setWordWrap(true);
    bubble->setAlignment(Qt::AlignCenter);
    bubble->setMargin(10);
    bubble->setFixedWidth(helpWidth);
    bubble->setFrameShape(QFrame::Box);
    bubble->setAutoFillBackground(true);
    QPalette palette = bubble->palette();
    palette.setColor(QPalette::Window, toQColor(theme_.theme().Base));
    palette.setColor(QPalette::WindowText, toQColor(theme_.theme().Label));
    palette.setColor(QPalette::Light, toQColor(theme_.theme().Interface));
    palette.setColor(QPalette::Dark, toQColor(theme_.theme().Interface));
    bubble->setPalette(palette);
    bubble->setText(uiText("pairing.help", "Add more fonts from the main window to pair them.",
                           "Tooltip for adding additional fonts to pair"));
    bubble->adjustSize();
    help_ = bubble;
    placeHelp();
    bubble->show();
    qApp->installEventFilter(this);
}

QRect PairingToolbar::helpGeometry(const QRect& window, const QRect& screen, const QPoint& capsuleTop,
                                   const QLabel& bubble)
{
    // Inside the window, and inside the screen where the window reaches past it.
    const QRect bounds = screen.isValid() ? window.intersected(screen) : window;
    const int width = std::clamp(bounds.width() - 2 * helpInset, 1, helpWidth);
    // As tall as the text needs at that width: no line is cut.
    const int height = bubble.heightForWidth(width) > 0 ? bubble.heightForWidth(width) : bubble.sizeHint().height();
    // Above the capsule and its padding, centred on it, moved in from an edge it would cross.
    const int left = std::clamp(capsuleTop.x() - width / 2, bounds.left() + helpInset,
                                std::max(bounds.left() + helpInset, bounds.right() + 1 - helpInset - width));
    const int top = std::max(capsuleTop.y() - height - 2, bounds.top() + helpInset);
    return QRect(left, top, width, height);
}

void PairingToolbar::placeHelp()
{
    auto* bubble = qobject_cast<QLabel*>(help_.data());
    if (!bubble)
        return;
    QWidget* shown = window();
    const QRect screen = shown->screen() ? shown->screen()->availableGeometry() : QRect();
    const QRect place = helpGeometry(shown->frameGeometry(), screen,
                                     capsule_->mapToGlobal(QPoint(capsule_->width() / 2, -8)), *bubble);
    bubble->setFixedSize(place.size());
    bubble->move(place.topLeft());
}

void PairingToolbar::closeHelp()
{
    if (help_)
        help_->close();
    help_ = nullptr;
    qApp->removeEventFilter(this);
}

void PairingToolbar::openLayoutMenu()
{
    if (!layoutMenu)
        return;
    QMenu* menu = layoutMenu(this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    showingLayoutMenu_ = true;
    layout_->update();
    connect(menu, &QMenu::aboutToHide, this, [this] {
        showingLayoutMenu_ = false;
        layout_->update();
    });
    // A drop-down: no row is chosen when it opens, and it hangs below the
    // button, clear of it, or right above it where the screen ends too soon.
    constexpr int dropGap = 10;
    const QRect control(layout_->mapToGlobal(QPoint(0, 0)), layout_->size());
    const QSize size = menu->sizeHint();
    const QScreen* screen = layout_->screen();
    const QRect bounds = screen ? screen->availableGeometry() : QRect();
    QPoint at(control.left(), control.bottom() + 1 + dropGap);
    if (bounds.isValid() && at.y() + size.height() > bounds.bottom() + 1)
        at.setY(control.top() - size.height());
    menu->popup(at);
}

bool PairingToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == capsule_) {
        if (event->type() == QEvent::Enter)
            offerHelp();
        else if (event->type() == QEvent::Leave)
            closeHelp();
    } else if (watched == position_ && event->type() == QEvent::Resize) {
        fitPosition();
    } else if (help_ && watched != help_ && event->type() == QEvent::MouseButtonPress) {
        closeHelp();
    } else if (help_ && watched == window() && event->type() == QEvent::WindowDeactivate) {
        // Only while the window it explains is in use.
        closeHelp();
    } else if (help_ && watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeHelp();
    }
    return QWidget::eventFilter(watched, event);
}

void PairingToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    // Once the window has placed the bar.
    QMetaObject::invokeMethod(this, [this] { offerHelp(); }, Qt::QueuedConnection);
}

void PairingToolbar::hideEvent(QHideEvent* event)
{
    closeHelp();
    QWidget::hideEvent(event);
}

void PairingToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPosition();
    placeHelp();
}

void PairingToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Theme& theme = theme_.theme();
    const Theme& content = contentTheme_.theme();
    const QRect families = candidates_->geometry();
    QRect rest = rect();
    if (layoutDirection() == Qt::RightToLeft)
        rest.setRight(families.left() - 1);
    else
        rest.setLeft(families.right() + 1);
    painter.fillRect(rest, toQColor(content.PreviewBackground));
    painter.fillRect(QRect(rest.left(), 0, rest.width(), 1), toQColor(content.Interface));
    painter.fillRect(families, toQColor(theme.Base));
    // The sidebar's divider goes on down between the two halves.
    const int edge = layoutDirection() == Qt::RightToLeft ? families.left() : families.right();
    painter.fillRect(QRect(edge, 0, 1, height()), toQColor(theme.Interface));
}

} // namespace glyphora
