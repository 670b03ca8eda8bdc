#pragma once
// The one place where the detail pane learns how to make each of its seven
// tabs, and how to size its header. A slot left empty gives an empty page
// for its tab (and a header of fixed height), so the pane works before every
// tab exists. Main thread only.

#include "detail/DetailControlling.h"
#include "detail/DetailHeaderSizing.h"
#include "detail/DetailTabHost.h"

#include <array>
#include <functional>
#include <memory>

namespace glyphora {

using DetailTabFactory = std::function<std::shared_ptr<DetailContentControlling>(DetailTabHost& host)>;

struct DetailTabFactories {
    std::array<DetailTabFactory, allDetails.size()> tabs;
    // The header's sizing, given the height of the cell the pane opened from.
    std::function<std::unique_ptr<DetailHeaderSizing>(double cellHeight)> headerSizing;

    DetailTabFactory& operator[](Detail detail) { return tabs[static_cast<std::size_t>(detailRawValue(detail))]; }
    const DetailTabFactory& operator[](Detail detail) const
    {
        return tabs[static_cast<std::size_t>(detailRawValue(detail))];
    }
};

// The program's tabs.
DetailTabFactories programDetailTabs();

} // namespace glyphora
