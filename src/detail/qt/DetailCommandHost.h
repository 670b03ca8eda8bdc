#pragma once
// What the detail pane's commands (DetailCommands) read and change of the
// pane they belong to: its font and family, its header, its tabs, the
// preferences it follows. The pane implements it and owns the commands; the
// commands hold it by reference. Main thread only.

#include "detail/DetailControlling.h"
#include "library/FontItem.h"
#include "storage/ManagedFont.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace glyphora {

class Container;
class DetailCoordinator;
class DetailHeaderView;
class FontDragSource;
class Preferences;
struct DisplayConfig;

class DetailCommandHost {
public:
    virtual ~DetailCommandHost() = default;

    // The pane as a widget: menus and popovers open over it, and it stays
    // alive for as long as the commands do.
    virtual QWidget* view() = 0;
    // None once the coordinator is gone.
    virtual std::shared_ptr<DetailCoordinator> coordinator() const = 0;
    virtual Preferences& preferences() const = 0;
    // While the pane leaves, its commands do nothing.
    virtual bool isHiding() const = 0;

    // The viewed font, its family's container and its place there.
    virtual const FontItem& fontItem() const = 0;
    virtual const std::shared_ptr<Container>& family() const = 0;
    virtual std::size_t mainContainerIndex() const = 0;
    // The fonts the header stands for.
    virtual std::vector<ManagedFont> headerFonts() const = 0;
    // The pane's title: what a drag of the header is called without a shown title.
    virtual std::string title() const = 0;
    virtual const DisplayConfig& displayConfig() const = 0;

    virtual DetailHeaderView& header() const = 0;
    // Where the header's drags start; none before the pane is assembled.
    virtual FontDragSource* headerDragSource() const = 0;
    // Shows the header anew after a preference it follows changed, its
    // preview laid out at once.
    virtual void refreshHeader() = 0;
    virtual void updatePreviewAtOnce() = 0;

    // The tab on screen and its controller; a tab's controller when it was made.
    virtual std::optional<Detail> currentDetail() const = 0;
    virtual DetailContentControlling* shownController() const = 0;
    virtual DetailContentControlling* madeTab(Detail detail) const = 0;
    virtual void showTab(Detail detail) = 0;
};

} // namespace glyphora
