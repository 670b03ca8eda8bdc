#include "app/qt/SearchFieldWidth.h"

#include "search/SearchModel.h"
#include "sidebar/qt/TokenSearchField.h"
#include "ui/timing/qt/AnimationCurves.h"

#include <QEvent>
#include <QTextDocument>
#include <QVariantAnimation>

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

SearchFieldWidth::SearchFieldWidth(TokenSearchField& field, std::shared_ptr<SearchModel> model)
    : QObject(&field), field_(&field), model_(std::move(model))
{
    field.setMinimumWidth(int(SearchModel::minWidth));
    // Connected after the search controller, so the model already holds the new content.
    connect(&field, &QTextEdit::textChanged, this, &SearchFieldWidth::update);
    field.installEventFilter(this);
    watched_ = &field;
    target_ = targetWidth();
    apply(target_);
}

SearchFieldWidth::~SearchFieldWidth()
{
    // As an object: this goes with the field's children, after the field's own part is gone.
    if (watched_)
        watched_->removeEventFilter(this);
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
        apply(width);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(double(field_->preferredWidth()));
    animation->setEndValue(width);
    animation->setDuration(duration);
    animation->setEasingCurve(AnimationCurves::standard());
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, width] { apply(width); });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SearchFieldWidth::apply(double width)
{
    if (!field_)
        return;
    const int pixels = int(std::lround(width));
    field_->setMaximumWidth(pixels);
    field_->setPreferredWidth(pixels);
}

bool SearchFieldWidth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
