#pragma once
// The main window's sidebar as the program shows it today: the sidebar
// outline over the library's tag tree in the split view's sidebar pane. It
// builds the tree from the stored tags and linked folders (again whenever
// those change), shows the sidebar coordinator's selection, turns clicks
// into a new selection, gives selected rows their live font count, and
// hands files dropped on the sidebar to the import drop handler.
//
// Main thread only.

#include "library/MainStorage.h"
#include "library/TagStorage.h"
#include "library/TagTreeBuilder.h"
#include "sidebar/ImportDropHandler.h"
#include "ui/DropResult.h"
#include "storage/Notifier.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace glyphora {

class ContainerView;
class SidebarDelegate;
class SidebarModel;
class SidebarOutlineView;

class SidebarPane final : public QObject {
public:
    struct Services {
        std::shared_ptr<MainStorage> storage;
        std::shared_ptr<TagStorage> tagStorage;
        // Reads and replaces the selected sources.
        std::function<std::vector<Tag>()> selection;
        std::function<void(std::vector<Tag>)> select;
        // Imports dropped files; may be null (drops of files are refused then).
        std::shared_ptr<ImportDropHandler> importer;
    };

    // The outline goes into `pane`, which outlives this object.
    SidebarPane(ContainerView& pane, Services services);
    ~SidebarPane() override;

    SidebarOutlineView& outline() const { return *outline_; }
    SidebarModel& model() const { return *model_; }
    SidebarDelegate& delegate() const { return *delegate_; }

    // Builds the tree again and shows it with the selection.
    void reloadTree();
    // Shows the selection on the rows (after the selection changed elsewhere).
    void applySelection();

private:
    void scheduleReload();
    std::vector<Tag> tags(const std::set<int>& rows) const;
    void clicked(const std::set<int>& selected, const std::set<int>& deselected, bool alternate);
    bool drop(const std::vector<std::filesystem::path>& files, const std::optional<Tag>& sink, DragOperation operation);

    Services services_;
    SidebarModel* model_;
    SidebarOutlineView* outline_;
    SidebarDelegate* delegate_;
    TagTreeBuilder builder_;
    bool reloadPending_ = false;
    std::vector<Notifier::SubscriptionPtr> subscriptions_;
};

} // namespace glyphora
