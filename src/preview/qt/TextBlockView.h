#pragma once
// One block of a text layout on screen: its height follows its width (the
// renderer's balanced column height, measured on the main thread), and its
// bitmap is rendered off the main thread on the view's own queue, where a
// newer request replaces one still waiting. The finished image comes back
// through the main queue and is shown if it still matches the view's state.

#include "preview/TextRenderer.h"
#include "ui/RenderQueue.h"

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

    // How many renders finished and were shown (for tests).
    int shownRenders() const { return shownRenders_; }
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestRender();

    TextRenderer renderer_;
    RenderQueue queue_;
    QImage image_;
    std::shared_ptr<std::atomic<std::uint64_t>> generation_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    mutable int cachedWidth_ = -1;
    mutable int cachedHeight_ = 0;
    int shownRenders_ = 0;
};

} // namespace glyphora
