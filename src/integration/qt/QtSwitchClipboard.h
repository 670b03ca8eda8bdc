#pragma once
// The desktop's clipboard for the rich-text font switch: every format of
// what it holds (at most 64 formats and 32 MiB in all, the rest is left
// out), offers whose data is handed over only when a program asks for it,
// and a count of its changes. Main thread only.

#include "integration/RichTextSwitcher.h"

#include <QObject>

class QClipboard;

namespace glyphora {

class QtSwitchClipboard final : public QObject, public SwitchClipboard {
    Q_OBJECT
public:
    static constexpr int maxFormats = 64;
    static constexpr qsizetype maxBytes = 32 * 1024 * 1024;

    explicit QtSwitchClipboard(QClipboard* clipboard);

    std::uint64_t changeCount() const override { return changes_; }
    ClipboardContents contents() const override;
    void offer(const ClipboardContents& contents, std::function<void()> onRead) override;
    void restore(const ClipboardContents& contents) override;

private:
    QClipboard* clipboard_;
    std::uint64_t changes_ = 0;
};

} // namespace glyphora
