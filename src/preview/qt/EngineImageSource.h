#pragma once
// The program's image source for preview cells: each request renders the
// sample through the preview engine as a job on a render stack (the shared
// default stack unless another is given) and hands the bitmap to the main
// queue without waiting for it. A newer request or cancel() makes the older
// job's result drop; destroying the source does too. The colours are the
// content theme's at the time of the request. The measurement of the last
// installed render is reused until a request asks for a fresh one.
// Main thread only (the render job reads only what it captured).

#include "preview/Preview.h"
#include "preview/PreviewRequests.h"
#include "preview/qt/PreviewImageSource.h"

#include <memory>
#include <optional>

namespace glyphora {

class Theme;

class EngineImageSource final : public PreviewImageSource {
public:
    explicit EngineImageSource(StackController& stack = StackController::defaultStack());
    ~EngineImageSource() override;

    void request(const Request& request, std::function<void(PreviewImage)> deliver) override;
    void cancel() override;

    // The engine's colours for a theme's roles.
    static PreviewColors colorsFor(const Theme& theme);

private:
    struct Rendered {
        PreviewImage image;
        PreviewCache cache;
    };

    StackController& stack_;
    std::unique_ptr<PreviewRequests<Rendered>> requests_;
    // The measurement of the last installed render; reset by cancel().
    std::optional<PreviewCache> cache_;
};

} // namespace glyphora
