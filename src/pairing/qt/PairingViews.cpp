#include "pairing/qt/PairingViews.h"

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

PairingModelSignals::PairingModelSignals(PairingModel& model, QObject* parent) : QObject(parent)
{
    subscription_ = model.notifier().subscribe([this](const PairingModel::Change& change) { emit changed(change); });
}

QMenu* makeDropDownMenu(DropDownMenuProviding& provider, QWidget* parent, bool* chosen)
{
    auto* menu = new QMenu(parent);
    const auto items = provider.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu->addAction(toMenuText(items[i].title));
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
void drawUpDownArrow(QPainter& painter, QPointF centre, qreal side)
{
    const qreal half = side / 2;
    const qreal wing = side * 0.3;
    painter.drawPolyline(QPolygonF({centre + QPointF(-wing, -half * 0.25), centre + QPointF(0, -half),
                                    centre + QPointF(wing, -half * 0.25)}));
    painter.drawPolyline(QPolygonF({centre + QPointF(-wing, half * 0.25), centre + QPointF(0, half),
                                    centre + QPointF(wing, half * 0.25)}));
}

} // namespace glyphora
