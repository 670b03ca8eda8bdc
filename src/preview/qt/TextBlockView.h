#pragma once
// One block of a text layout on screen: its height follows its width (the
// renderer's balanced column height, measured on the main thread), and its
// bitmap is rendered off the main thread on the view's own queue, where a
// newer request replaces one still waiting. The finished image comes back
// through the main queue and is shown unless a newer one is on screen
// already; until it arrives the old image stays, placed by the alignment.
// A block that cannot be measured keeps a height of 10 and logs why. When
// its window moves to a screen of another scale, the block renders again
// there and then, at the new scale.

#include "preview/TextRenderer.h"
#include "ui/timing/RenderQueue.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <memory>

namespace glyphora {

class TextBlockView : public QWidget {
    Q_OBJECT
public:
    explicit TextBlockView(QWidget* parent = nullptr);
    ~TextBlockView() override;

    void setRenderer(const TextRenderer& renderer);
    const TextRenderer& renderer() const { return renderer_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The least height of a block that cannot be measured (a font that
    // cannot be set): it stays on screen, 10 high.
    static constexpr int minimumSide = 10;

    // How many renders finished and were shown (for tests).
    int shownRenders() const { return shownRenders_; }
    const QImage& image() const { return image_; }

protected:
    // A window moved to a screen of another scale renders the block at once,
    // on the main thread, so that it never shows scaled to the new screen.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestRender();
    void renderNow();
    // Where the bitmap's left edge goes: by the block's alignment.
    double imageX() const;

    TextRenderer renderer_;
    RenderQueue queue_;
    QImage image_;
    std::shared_ptr<std::atomic<std::uint64_t>> generation_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    mutable int cachedWidth_ = -1;
    mutable int cachedHeight_ = 0;
    int shownRenders_ = 0;
    // The ticket of the render on screen; older ones arriving later are dropped.
    std::uint64_t shownTicket_ = 0;
    // The scale of the render asked for last; 0 before the first.
    double requestedScale_ = 0;
};

} // namespace glyphora
