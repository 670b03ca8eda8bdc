#pragma once
// The pairing window's sidebar: one PairingCandidateCell per block, placed
// by the blocks' frames. Main thread only.
#include "pairing/qt/PairingCandidateCell.h"

#include <QWidget>

#include <map>
#include <memory>


namespace glyphora {

class PairingSidebar : public QWidget {
    Q_OBJECT
public:
    PairingSidebar(PairingModel& model, ThemeWrapper& theme, QWidget* parent = nullptr);
    ~PairingSidebar() override;
    // The cell of a block; none when the block has none.
    PairingCandidateCell* cell(std::size_t blockID) const;
    void setFontDelegate(std::shared_ptr<FontDelegate> delegate);
    // Handed to every cell (see PairingCandidateCell).
    void setMenuResponders(PairingRowResponders responders);
    // Where the rows' drags start. Its dragger promises the fonts' files to
    // receivers outside the program when the keys ask for an export (the
    // "dragToExport" setting, reversed while Ctrl is held).
    FontDragSource& dragSource() const { return *dragSource_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();

    std::unique_ptr<FontDragSource> dragSource_;
    std::shared_ptr<FontDragger> dragger_;

    PairingModel& model_;
    ThemeWrapper& theme_;
    std::map<std::size_t, PairingCandidateCell*> cells_;
    std::shared_ptr<FontDelegate> fontDelegate_;
    PairingRowResponders responders_;
};

} // namespace glyphora
