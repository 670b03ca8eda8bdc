#pragma once
// A settings pane that can show the current values again. The settings
// window calls refresh() on the pane on show each time the window is activated.

namespace glyphora {

class RefreshableController {
public:
    virtual ~RefreshableController() = default;
    virtual void refresh() = 0;
};

} // namespace glyphora
