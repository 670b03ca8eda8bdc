#pragma once
// The main window as a drop target for files and folders from other
// programs: while a drag hovers the handler's delegate says in the title
// strip what a drop would import, and a drop
// hands the files to the import drop handler without a tag. Only local
// file:// URLs are taken, canonical and each once, up to the bound of a
// drop; what the drop names beyond them goes with it (DroppedFiles), so
// that the import's report tells the user. A drag that started in
// the program is refused (its files are copies the drag made). A drag gets its own
// number at its first entry and ends at the drop or when it leaves the
// window. Main thread.

#include "window/ImportDropHandler.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QMimeData;
class QWidget;

namespace glyphora {

class MainViewDrops final : public QObject {
    Q_OBJECT
public:
    // `target` receives the drags.
    MainViewDrops(QWidget& target, std::weak_ptr<ImportDropHandler> handler);

    // The local files a drag carries.
    static std::vector<std::filesystem::path> localFiles(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DropDrag dragOf(const QMimeData* data);
    void endDrag();

    QPointer<QWidget> target_;
    std::weak_ptr<ImportDropHandler> handler_;
    std::optional<std::int64_t> current_;
};

} // namespace glyphora
