#pragma once
// Qt's table of a model's persistent indexes, as far as tests look at it: how
// many it holds and how many it has room for. Qt keeps the table private, and
// it never shrinks by itself.

#include <QAbstractItemModel>
#include <QtCore/private/qabstractitemmodel_p.h>

namespace glyphora::testing {

struct PersistentIndexTable {
    qsizetype size = 0;
    qsizetype capacity = 0;
};

inline PersistentIndexTable persistentIndexTable(QAbstractItemModel& model)
{
    const auto& indexes = static_cast<QAbstractItemModelPrivate*>(QObjectPrivate::get(&model))->persistent.indexes;
    return {indexes.size(), indexes.capacity()};
}

} // namespace glyphora::testing
