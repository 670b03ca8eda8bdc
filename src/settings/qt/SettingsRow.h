#pragma once
// One row of a settings pane: a caption column, right-aligned and at least
// 170 wide (a longer caption widens its own row only; a row without one
// keeps the empty column so its control lines up), then, 8 to the right, a
// control column 300 wide holding the control and, 8 below it, an optional
// small grey explanation with 8 below it. Texts are shown as given. The
// caption names the control for screen readers (accessiblenames::label).
//
// Rows bound to values re-read them when the pane's Settings::Model announces
// a change: once, on the next turn of the event loop, after the value that
// caused the announcement has been stored. Main thread only.

#include "settings/SettingsModel.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace glyphora::Settings {

class Row : public QWidget {
    Q_OBJECT
public:
    static constexpr int standardSpacing = 8;
    static constexpr int captionWidth = 170;
    static constexpr int controlWidth = 300;

    // The row takes `content` (may be null for a row filled later with setContent()).
    Row(const std::optional<QString>& label, const std::optional<QString>& info, QWidget* content,
        QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // The caption; null for a row without one.
    QLabel* captionLabel() const { return caption_; }
    // The explanation under the control; null while the row has none.
    QLabel* infoLabel() const { return info_; }
    // Shows the text under the control, or nothing for none.
    void setInfo(const std::optional<QString>& info);
    QWidget* controlColumn() const { return column_; }

protected:
    // Calls `reread` after every announcement of `model` (coalesced), and once now.
    void watch(const Model& model, std::function<void()> reread);

private:
    QLabel* caption_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* info_ = nullptr;
    SimpleNotifier<Void>::SubscriptionPtr subscription_;
    bool rereadPending_ = false;
};

} // namespace glyphora::Settings
