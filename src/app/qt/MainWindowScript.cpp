#include "app/qt/MainWindowScript.h"

#include "library/MainStorage.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/grid/qt/GridView.h"
#include "detail/DetailTabShowing.h"
#include "window/FamilyNameLookup.h"
#include "window/OverviewCoordinator.h"
#include "navigation/Router.h"
#include "lists/qt/GridController.h"
#include "window/qt/OverviewGridController.h"

#include <QEasingCurve>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>

namespace glyphora {

MainWindowScript::MainWindowScript(std::weak_ptr<Router> router, std::weak_ptr<OverviewCoordinator> overview,
                                   std::weak_ptr<MainStorage> storage)
    : router_(std::move(router)), overview_(std::move(overview)), storage_(std::move(storage))
{
}

OverviewGridController* MainWindowScript::grid() const
{
    auto router = router_.lock();
    auto overview = overview_.lock();
    // A detail screen over the overview hides its grid.
    if (!router || !overview || router->stack().size() != 1)
        return nullptr;
    return dynamic_cast<OverviewGridController*>(overview->controller().get());
}

bool MainWindowScript::hasGrid() const
{
    return grid() != nullptr;
}

std::int64_t MainWindowScript::gridIndex(const std::string& sortName) const
{
    OverviewGridController* shown = grid();
    auto storage = storage_.lock();
    if (!shown || !storage || !storage->fontRepo())
        return 0;
    const std::shared_ptr<Container>& container = shown->gridController().container();
    if (!container)
        return 0;
    return static_cast<std::int64_t>(indexOfFamilySortName(*container, *storage->fontRepo()->db(), sortName));
}

void MainWindowScript::scroll(std::int64_t index, double remainder, double seconds, std::function<void()> done)
{
    OverviewGridController* shown = grid();
    if (!shown) {
        done();
        return;
    }
    GridView& view = shown->gridController().gridView();
    const double from = view.visibleRect().top();
    const double to = view.offsetFor(GridScrollPos{index, remainder, std::nullopt});
    const double duration = ReducedMotion::shared().duration(seconds);
    if (to == from || duration <= 0) {
        if (to != from)
            view.verticalScrollBar()->setValue(static_cast<int>(std::lround(to)));
        done();
        return;
    }
    auto* animation = new QVariantAnimation(&view);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(static_cast<int>(std::lround(duration * 1000)));
    // Slow start, long gentle landing: the control points (0.5, 0) and (0, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.5, 0), QPointF(0, 1), QPointF(1, 1));
    animation->setEasingCurve(curve);
    QScrollBar* bar = view.verticalScrollBar();
    QObject::connect(animation, &QVariantAnimation::valueChanged, bar,
                     [bar](const QVariant& value) { bar->setValue(static_cast<int>(std::lround(value.toDouble()))); });
    // The step ends when the animation goes: at its end, or earlier with the
    // grid, so that the script never stalls.
    QObject::connect(animation, &QObject::destroyed, [done = std::move(done)] { done(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindowScript::select(std::int64_t index)
{
    if (OverviewGridController* shown = grid(); shown && index >= 0)
        shown->gridController().target(static_cast<std::size_t>(index));
}

void MainWindowScript::show(std::int64_t index, std::optional<DetailTab> tab)
{
    if (OverviewGridController* shown = grid())
        shown->showDetail(index, tab);
}

bool MainWindowScript::showDetail(DetailTab tab)
{
    auto router = router_.lock();
    auto* detail = router ? dynamic_cast<DetailTabShowing*>(router->top().get()) : nullptr;
    if (!detail)
        return false;
    detail->showContent(tab);
    return true;
}

void MainWindowScript::back()
{
    if (auto router = router_.lock())
        router->pop(nullptr, /*shouldFocus*/ true);
}

} // namespace glyphora
