#pragma once
// The round help button. With a link it opens the link in the desktop's
// browser; without one it shows its tool tip in a small popover to its
// right; with neither it does nothing. Only web links (http, https) are
// opened: anything else could start another program, so such a link is
// treated as no link.
//
// Main thread only.

#include <QAbstractButton>
#include <QUrl>

#include <memory>
#include <optional>

namespace glyphora {

class Label;
class PopoverController;

class HelpButton : public QAbstractButton {
public:
    // The tip is plain text: shown as typed on hover and in the popover.
    explicit HelpButton(const QString& toolTip, QWidget* parent = nullptr);
    ~HelpButton() override;

    const QString& tip() const { return tip_; }
    void setTip(const QString& tip);

    const std::optional<QUrl>& link() const { return link_; }
    void setLink(const std::optional<QUrl>& link) { link_ = link; }

    // The click: opens the link, or shows the tool tip.
    void showHelp();

    // The popover shown by the last click, while it is open.
    PopoverController* popover() const;
    // The widest a tool tip's text runs before it wraps.
    static constexpr int maximumTipWidth = 250;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString tip_;
    std::optional<QUrl> link_;
    std::unique_ptr<PopoverController> popover_;
};

// Whether the help button opens the link: a valid http or https address,
// or an article shipped with the program (ui/base/HelpLinks).
bool isOpenableHelpLink(const QUrl& link);

} // namespace glyphora
