#include "lists/qt/ContainerListModel.h"

#include "library/GroupingContainer.h"

#include <QPointer>

namespace glyphora {

ContainerListModel::ContainerListModel(std::shared_ptr<Container> container, QObject* parent)
    : LiveListModel(RowOperations::Shape::flat, parent), container_(std::move(container))
{
    reloadRows();
}

ContainerListModel::~ContainerListModel() = default;

void ContainerListModel::setContainer(std::shared_ptr<Container> container)
{
    const bool observing = isObserving();
    stopFollowing();
    container_ = std::move(container);
    reloadRows();
    if (observing)
        observe();
}

void ContainerListModel::observe() { follow(); }

Notifier* ContainerListModel::rowsNotifier() const { return container_ ? container_->notifier().get() : nullptr; }

int ContainerListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant ContainerListModel::data(const QModelIndex& index, int role) const
{
    const auto row = storeRow(index);
    if (role != Qt::DisplayRole || !row || !container_ || *row >= container_->count())
        return {};
    return QString::fromStdString(container_->managed(*row).id);
}

std::size_t ContainerListModel::count() { return container_ ? container_->count() : 0; }

RowKey ContainerListModel::key(std::size_t row)
{
    // A family row keeps its family when another face comes to stand for it.
    const ManagedFont font = container_->managed(row);
    return container_->isGrouping() ? GroupingContainer::familyKey(font) : font.id;
}

} // namespace glyphora
