#include "app/qt/SearchFieldWidth.h"

#include "search/SearchModel.h"
#include "sidebar/qt/TokenSearchField.h"
#include "ui/timing/qt/AnimationCurves.h"

#include <QBoxLayout>
#include <QEvent>
#include <QTextDocument>
#include <QVariantAnimation>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

constexpr double widthSlideSeconds = 0.4;

// The natural width of the field's content (text and tokens) on one line.
double contentWidth(TokenSearchField& field)
{
    QTextDocument* document = field.document();
    return std::max(0.0, document->idealWidth() - 2 * document->documentMargin());
}

} // namespace

// The field's item in its parent's layout: the layout gives it the place for
// the width held, and the field stands in it at the width the slide shows.
class SearchFieldWidth::FieldItem final : public QWidgetItem {
public:
    FieldItem(QWidget* field, SearchFieldWidth& owner) : QWidgetItem(field), owner_(&owner) {}
    // The layout may go first (with the toolbar), or the owner (with the field).
    ~FieldItem() override
    {
        if (owner_)
            owner_->item_ = nullptr;
    }
    void release() { owner_ = nullptr; }
    void setGeometry(const QRect& rect) override
    {
        QWidgetItem::setGeometry(rect);
        if (owner_ && widget()) {
            owner_->slot_ = widget()->geometry();
            owner_->stand();
        }
    }

private:
    SearchFieldWidth* owner_;
};

SearchFieldWidth::SearchFieldWidth(TokenSearchField& field, std::shared_ptr<SearchModel> model)
    : QObject(&field), field_(&field), model_(std::move(model))
{
    field.setMinimumWidth(int(SearchModel::minWidth));
    // Connected after the search controller, so the model already holds the new content.
    connect(&field, &QTextEdit::textChanged, this, &SearchFieldWidth::update);
    field.installEventFilter(this);
    watched_ = &field;
    target_ = targetWidth();
    shown_ = placed_ = target_;
    reserve(target_);
}

SearchFieldWidth::~SearchFieldWidth()
{
    // As an object: this goes with the field's children, after the field's own part is gone.
    if (watched_)
        watched_->removeEventFilter(this);
    if (item_)
        item_->release();
}

void SearchFieldWidth::followLayout()
{
    QWidget* parent = field_ ? field_->parentWidget() : nullptr;
    auto* row = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    const int index = row ? row->indexOf(field_) : -1;
    if (index < 0 || item_)
        return;
    QLayoutItem* plain = row->itemAt(index);
    auto* item = new FieldItem(field_, *this);
    item->setAlignment(plain->alignment());
    delete row->takeAt(index);
    // The layout owns the item; it outlives this object unless the field goes first.
    row->insertItem(index, item);
    item_ = item;
    slot_ = field_->geometry();
}

double SearchFieldWidth::targetWidth() const
{
    auto model = model_.lock();
    if (!field_ || !model)
        return SearchModel::minWidth;
    return SearchModel::width(!model->allFilters().empty(), contentWidth(*field_), field_->hasFocus());
}

void SearchFieldWidth::update()
{
    const double width = targetWidth();
    if (!field_ || width == target_)
        return;
    target_ = width;
    if (animation_)
        animation_->stop();
    const int duration = animationDuration(widthSlideSeconds);
    if (duration <= 0) {
        shown_ = width;
        reserve(width);
        place();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    // From the width on screen (a frame not yet placed is dropped).
    shown_ = placed_;
    const double start = item_ ? placed_ : double(field_->preferredWidth());
    animation->setStartValue(start);
    animation->setEndValue(width);
    animation->setDuration(duration);
    animation->setEasingCurve(AnimationCurves::standard());
    if (item_) {
        // The toolbar makes room once; the frames move the field alone.
        reserve(std::max(start, width));
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            shown_ = value.toDouble();
            placeSoon();
        });
    } else {
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { reserve(value.toDouble()); });
    }
    connect(animation, &QVariantAnimation::finished, this, [this, width] {
        shown_ = width;
        reserve(width);
        placeSoon();
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SearchFieldWidth::reserve(double width)
{
    if (!field_)
        return;
    const int pixels = int(std::lround(width));
    field_->setMaximumWidth(pixels);
    field_->setPreferredWidth(pixels);
}

void SearchFieldWidth::placeSoon()
{
    // On the loop's next turn, as a layout asked for would: a frame lands
    // when the toolbar's layout of it did.
    if (placing_)
        return;
    placing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            placing_ = false;
            place();
        },
        Qt::QueuedConnection);
}

void SearchFieldWidth::place()
{
    placed_ = shown_;
    stand();
}

void SearchFieldWidth::stand()
{
    if (!field_ || !item_ || slot_.isEmpty())
        return;
    // Never wider than the layout's place (the toolbar may lack room), and
    // held at the field's trailing edge, where the toolbar ends.
    const int width = std::clamp(int(std::lround(placed_)), std::min(field_->minimumWidth(), slot_.width()), slot_.width());
    QRect frame = slot_;
    if (field_->layoutDirection() == Qt::RightToLeft)
        frame.setWidth(width);
    else
        frame.setLeft(slot_.right() + 1 - width);
    if (frame != field_->geometry())
        field_->setGeometry(frame);
}

bool SearchFieldWidth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
