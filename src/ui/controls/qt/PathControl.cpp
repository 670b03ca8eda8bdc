#include "ui/controls/qt/PathControl.h"

#include "platform/facilities/desktop/ItemRevealing.h"
#include "ui/theme/qt/LegibleColours.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace glyphora {

namespace {

// A flat button that reports double-clicks; single clicks do nothing.
class PathComponentButton final : public QToolButton {
public:
    PathComponentButton(std::function<void()> onDoubleClick, QWidget* parent)
        : QToolButton(parent), onDoubleClick_(std::move(onDoubleClick))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            event->accept();
            onDoubleClick_();
            return;
        }
        QToolButton::mouseDoubleClickEvent(event);
    }

private:
    std::function<void()> onDoubleClick_;
};

} // namespace

PathControl::PathControl(const std::filesystem::path& file, const std::optional<std::string>& relativePath,
                         std::shared_ptr<ItemRevealing> revealer, QWidget* parent)
    : QWidget(parent), components_(pathComponents(file.string(), relativePath)), revealer_(std::move(revealer))
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The control's own minimum (its last component) holds, not the sum of
    // every button's: it leaves out leading folders rather than overflow.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    const QFileIconProvider icons;
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const PathComponent& component = components_[i];
        QLabel* separator = nullptr;
        if (i > 0) {
            // A quiet chevron in the hint colour, pointing the way the path reads.
            separator = new QLabel(this);
            separator->setObjectName(QStringLiteral("pathSeparator"));
            separator->setTextFormat(Qt::PlainText);
            separator->setAlignment(Qt::AlignCenter);
            separator->setContentsMargins(2, 0, 2, 0);
            useHintColour(*separator);
            layout->addWidget(separator);
        }
        separators_.push_back(separator);
        auto* button = new PathComponentButton(
            [this, i] {
                emit componentActivated(QString::fromStdString(components_[i].path));
                reveal(i);
            },
            this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(iconSize, iconSize));
        // Names come from the file system; a tool button draws its text as
        // plain text, but reads "&" as a shortcut mark unless doubled.
        button->setText(QString::fromStdString(component.title).replace('&', QStringLiteral("&&")));
        const QFileInfo info(QString::fromStdString(component.path));
        const bool isLast = i + 1 == components_.size();
        button->setIcon(info.exists() ? icons.icon(info)
                                      : icons.icon(isLast ? QFileIconProvider::File : QFileIconProvider::Folder));
        button->setProperty("path", QString::fromStdString(component.path));
        layout->addWidget(button);
        buttons_.push_back(button);
    }
    layout->addStretch(1);
    updateSeparators();
}

QString PathControl::separatorText(Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? QStringLiteral("\u2039") : QStringLiteral("\u203A");
}

void PathControl::updateSeparators()
{
    for (QWidget* separator : separators_)
        if (auto* label = qobject_cast<QLabel*>(separator))
            label->setText(separatorText(layoutDirection()));
}

int PathControl::componentWidth(std::size_t index) const
{
    // The button and the separator that leads to the next component.
    const QWidget* separator = index + 1 < separators_.size() ? separators_[index + 1] : nullptr;
    return buttons_[index]->sizeHint().width() + (separator ? separator->sizeHint().width() : 0);
}

QSize PathControl::sizeHint() const
{
    // Every component at its full width, so that a layout with room shows them all.
    int width = 0;
    int height = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        width += componentWidth(i);
        height = std::max(height, buttons_[i]->sizeHint().height());
    }
    return {width, height};
}

QSize PathControl::minimumSizeHint() const
{
    if (buttons_.empty())
        return {0, 0};
    return {buttons_.back()->sizeHint().width(), buttons_.back()->sizeHint().height()};
}

void PathControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitComponents();
}

bool PathControl::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        updateSeparators();
    const bool handled = QWidget::event(event);
    // The buttons' widths are known once they are polished: the row fits
    // again when it shows and whenever its layout is asked to.
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        fitComponents();
    return handled;
}

void PathControl::fitComponents()
{
    // A deep folder in a narrow control would squeeze every button down to
    // its icon. The names stay whole instead: the leading folders give way,
    // from the root, until the rest fits; the last component always shows.
    int room = width();
    std::size_t first = buttons_.size();
    while (first > 0) {
        const int needed = componentWidth(first - 1);
        if (first < buttons_.size() && needed > room)
            break;
        room -= needed;
        --first;
    }
    firstShown_ = first;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setVisible(i >= first);
        if (separators_[i])
            separators_[i]->setVisible(i > first);
    }
}

std::optional<std::string> PathControl::pathAt(const QPoint& point) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isVisible() && buttons_[i]->geometry().contains(point))
            return components_[i].path;
    }
    return std::nullopt;
}

void PathControl::setCurrentIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(buttons_.size()))
        return;
    current_ = index;
    // The current component stands out with its button's frame.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setAutoRaise(static_cast<int>(i) != current_);
}

void PathControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (current_ < 0 && !buttons_.empty())
        setCurrentIndex(static_cast<int>(buttons_.size()) - 1);
}

void PathControl::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (current_ < 0 || held != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int last = static_cast<int>(buttons_.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The row reads the other way round in a right-to-left layout.
        const int step = (event->key() == Qt::Key_Right) != rightToLeft ? 1 : -1;
        setCurrentIndex(std::clamp(current_ + step, 0, last));
        break;
    }
    case Qt::Key_Home: setCurrentIndex(0); break;
    case Qt::Key_End: setCurrentIndex(last); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Menu:
        if (contextMenuPolicy() == Qt::CustomContextMenu)
            emit customContextMenuRequested(buttons_[static_cast<std::size_t>(current_)]->geometry().center());
        else
            reveal(static_cast<std::size_t>(current_));
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

bool PathControl::reveal(std::size_t index)
{
    if (index >= components_.size() || !revealer_)
        return false;
    return revealer_->showItems({std::filesystem::path(components_[index].path)});
}

} // namespace glyphora
