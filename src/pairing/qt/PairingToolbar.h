#pragma once

#include "pairing/qt/PairingIconButton.h"
#include "pairing/qt/PairingViews.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;

namespace glyphora {

// The bar along the bottom. Its leading half, exactly as wide as the
// sidebar, holds a capsule with the remove button, the current family's
// place ("3 of 10", or "3" where that does not fit) and the previous and next
// buttons; while there is at most one family, a help bubble tells how to add
// more when the bar first shows and whenever the pointer enters the capsule.
// The rest of the bar, in the text's colours, holds the layout drop-down
// and the button that opens the pairing in a new window.
class PairingToolbar : public QWidget {
    Q_OBJECT
public:
    PairingToolbar(PairingModel& model, ThemeWrapper& theme, ThemeWrapper& contentTheme, QWidget* parent = nullptr);
    ~PairingToolbar() override;
    // The place as shown; fullPositionText() is the long form.
    QString positionText() const;
    QString fullPositionText() const { return fullPosition_; }
    QAbstractButton* previousButton() const { return previous_; }
    QAbstractButton* nextButton() const { return next_; }
    QAbstractButton* removeButton() const { return remove_; }
    QAbstractButton* duplicateButton() const { return duplicate_; }
    QAbstractButton* layoutButton() const { return layout_; }
    // The layout's name as the drop-down draws it.
    QString shownLayoutName() const;
    QWidget* capsule() const { return capsule_; }
    // The help bubble while it is shown; none otherwise.
    QWidget* helpPopover() const { return help_; }
    static constexpr int helpWidth = 200;
    static constexpr int helpInset = 4;
    // Where the help bubble goes (global coordinates): above the capsule's
    // top centre, inside the window's frame and the screen's free area, as
    // tall as its text needs at its width.
    static QRect helpGeometry(const QRect& window, const QRect& screen, const QPoint& capsuleTop, const QLabel& bubble);
    // Where the layout menu comes from (set by the window).
    std::function<QMenu*(QWidget* parent)> layoutMenu;
    // Keeps the leading half as wide as the sidebar.
    void setSidebarWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void fitPosition();
    // Shows the help while there is at most one family; hides it otherwise.
    void offerHelp();
    void placeHelp();
    void closeHelp();
    void openLayoutMenu();

    PairingModel& model_;
    ThemeWrapper& theme_;
    ThemeWrapper& contentTheme_;
    QWidget* candidates_ = nullptr;
    QWidget* capsule_ = nullptr;
    QLabel* position_ = nullptr;
    PairingIconButton* previous_ = nullptr;
    PairingIconButton* next_ = nullptr;
    PairingIconButton* remove_ = nullptr;
    PairingIconButton* duplicate_ = nullptr;
    QAbstractButton* layout_ = nullptr;
    QPointer<QWidget> help_;
    QString fullPosition_;
    QString shortPosition_;
    bool appeared_ = false;
    bool showingLayoutMenu_ = false;
};

} // namespace glyphora
