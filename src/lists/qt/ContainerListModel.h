#pragma once
// The rows of a container as a flat live list: one row per container row,
// known by the font that stands for it (a family row by its family), for
// views that paint rows themselves (the grid) and only need to hear which
// rows came, went, moved or changed. The model follows the container's
// notifier itself once observe() is called. Main thread only.

#include "library/Container.h"
#include "lists/qt/LiveListModel.h"

#include <memory>

namespace glyphora {

class ContainerListModel final : public LiveListModel {
    Q_OBJECT

public:
    explicit ContainerListModel(std::shared_ptr<Container> container, QObject* parent = nullptr);
    ~ContainerListModel() override;

    const std::shared_ptr<Container>& container() const { return container_; }
    // Other rows: shown anew; an observation moves to the new container.
    void setContainer(std::shared_ptr<Container> container);
    // Follows the container's own deliveries from now on (the initial one
    // reloads), until the container changes or stopObserving().
    void observe();
    void stopObserving() { stopFollowing(); }
    bool isObserving() const { return isFollowing(); }

    int columnCount(const QModelIndex& parent = {}) const override;
    // The font id of a row (Qt::DisplayRole).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    Notifier* rowsNotifier() const override;
    std::size_t count() override;
    RowKey key(std::size_t row) override;

    std::shared_ptr<Container> container_;
};

} // namespace glyphora
