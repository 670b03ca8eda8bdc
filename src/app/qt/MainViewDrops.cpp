#include "app/qt/MainViewDrops.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "ui/drag/qt/PasteboardTypes.h"
#include "window/DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>

namespace glyphora {

namespace {

// A drag that started in the program is never imported: the files of a
// font drag are the drag's own copies of library fonts, in a cache folder
// that goes away. Its URIs are not even asked for, so no copies are made.
bool refusesInternal(const QDropEvent& event)
{
    return event.source() != nullptr;
}

} // namespace

MainViewDrops::MainViewDrops(QWidget& target, std::weak_ptr<ImportDropHandler> handler)
    : QObject(&target), target_(&target), handler_(std::move(handler))
{
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

std::vector<std::filesystem::path> MainViewDrops::localFiles(const QMimeData& data)
{
    return ImportDropHandler::mergedPaths(fileURLs(&data));
}

DropDrag MainViewDrops::dragOf(const QMimeData* data)
{
    if (!current_)
        current_ = ImportDropHandler::newDragSequence();
    DropDrag drag;
    drag.sequence = *current_;
    drag.carriesFileURLs = data && data->hasUrls();
    if (data) {
        const FileURLEntries entries = fileURLEntries(data);
        DroppedFiles sorted = DroppedFiles::sortOut(entries.files, entries.notFiles);
        if (sorted.repeated > 0)
            Support::logger().debug({"Drag names files more than once", sorted.repeated});
        drag.fileURLs = [files = std::move(sorted.files)] { return files; };
        drag.leftOut = std::move(sorted.leftOut);
    }
    return drag;
}

void MainViewDrops::endDrag()
{
    if (!current_)
        return;
    if (auto handler = handler_.lock())
        handler->relinquishDrag(*current_);
    current_.reset();
}

bool MainViewDrops::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target_)
        return false;
    auto handler = handler_.lock();
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!handler || refusesInternal(*enter) || !enter->mimeData()->hasUrls()) {
            enter->ignore();
            return true;
        }
        handler->updateDraggingType(dragOf(enter->mimeData()));
        enter->setDropAction(Qt::CopyAction);
        enter->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (!handler || refusesInternal(*move)) {
            move->ignore();
            return true;
        }
        move->setDropAction(Qt::CopyAction);
        move->accept();
        return true;
    }
    case QEvent::DragLeave:
        if (handler)
            handler->setDraggingType(ImportDropHandler::DraggingType::none);
        endDrag();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!handler) {
            drop->ignore();
            return true;
        }
        handler->performDrop(dragOf(drop->mimeData()), std::nullopt);
        endDrag();
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default: return false;
    }
}

} // namespace glyphora
