#pragma once
// The scroll bar of the overviews' scroll areas and of the detail pane's
// body. With overlay (transient) scroll bars the user can hide its track
// through its context menu, remembered per place by name in the
// "hiddenScrollbars" preference: the hidden track is not drawn and clicks on
// it reach the content below, while the knob still drags. With classic
// scroll bars it can leave its track undrawn (floatLegacy) so that it floats
// over the content. The style counts as overlay when it answers
// SH_ScrollBar_Transient. The preference is read each time the bar draws,
// hit-tests or builds its menu. Main thread only.

#include <QScrollBar>
#include <QStyle>

#include <QPointer>

#include <optional>
#include <string>

class QMenu;

namespace glyphora {

class FloatScroller : public QScrollBar {
    Q_OBJECT

public:
    FloatScroller(bool floatLegacy, std::optional<std::string> preferenceKey, Qt::Orientation orientation,
                  QWidget* parent = nullptr);

    bool floatLegacy() const { return floatLegacy_; }
    const std::optional<std::string>& preferenceKey() const { return key_; }

    // Whether the style's scroll bars are overlay ones.
    bool isOverlayStyle() const;
    // Whether the track is drawn now.
    bool drawsTrack() const;
    // Whether the user hid this bar's track (its key is in the preference).
    bool isHidden() const;

    // The context menu: the item "Hide Scroll Bar", checked while hidden;
    // none without a key or with classic scroll bars. The caller owns it.
    QMenu* makeMenu();
    // Hides the track when it shows and shows it when hidden; nothing without a key.
    void toggleHide();

    // A readable name of a part of the bar, for logs.
    static const char* partDescription(QStyle::SubControl part);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool passesThrough(const QPoint& position) const;
    void forward(QMouseEvent* event);

    bool floatLegacy_;
    std::optional<std::string> key_;
    // The widget that takes the clicks on a hidden track, during one press.
    QPointer<QWidget> passTarget_;
};

} // namespace glyphora
