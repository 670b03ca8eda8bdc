#pragma once
// The model of one pairing window. The window sets a multi-block text layout
// in which every block shows one font; beside it the sidebar shows one row
// per block and below it a bar steps through the candidate families. The
// model keeps the rows, follows the block selection and every change of the
// layout model, and puts a candidate family (or one style of it) into the
// selected blocks. It also answers what the sidebar's rows and the window's
// commands do to the blocks: clicks, drops, context and styles menus,
// alignment, size, tracking and style stepping.
//
// Observers hear of every change through `notifier()` (the views turn it
// into Qt signals). Main thread only; the notifiers call it synchronously.

#include "foundation/IndexSelection.h"
#include "foundation/SimpleNotifier.h"
#include "pairing/FontCandidates.h"
#include "pairing/FontSelectorMenu.h"
#include "pairing/PairingFontSource.h"
#include "preview/DisplayConfig.h"
#include "preview/TextBlockInfoDisplay.h"
#include "preview/TextLayoutModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class PairingModel {
public:
    struct Candidate {
        struct Font {
            std::string id;
            // The family's display name ("unknown" without a family) and the style name.
            std::string name;
            std::string style;
            // False: the family is no candidate (the sidebar strikes it through).
            bool isCandidate = false;
            friend bool operator==(const Font&, const Font&) = default;
        };
        std::size_t blockID = 0;
        std::optional<Font> font;
        std::optional<std::string> info;
        double height = 0;
        bool isHidden = false;
        bool isSelected = false;
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    struct Frame {
        double y = 0;
        double height = 0;
    };

    struct Step {
        bool increase = true;
        bool large = false;
    };

    enum class Change { assignments, topOffset, candidateIndex, candidateCount, layoutName };

    // What a row's context menu offers: the fonts and whether they form one family.
    struct RowFonts {
        std::vector<ManagedFont> fonts;
        bool oneFamily = false;
    };

    // What a drag out of a row carries: every font of the row's families and
    // the one the drag started on.
    struct RowDrag {
        std::vector<ManagedFont> fonts;
        ManagedFont dragged;
    };

    static constexpr double kMinSize = 8;
    static constexpr double kMaxSize = 600;
    static constexpr double kMinTracking = -10;
    static constexpr double kMaxTracking = 50;

    PairingModel(std::shared_ptr<FontCandidates> candidates, std::shared_ptr<TextLayoutModel> layout,
                 std::shared_ptr<IndexSelection> selection, std::shared_ptr<PairingFontSource> source);
    PairingModel(const PairingModel&) = delete;
    PairingModel& operator=(const PairingModel&) = delete;

    SimpleNotifier<Change>& notifier() { return notifier_; }

    const std::vector<Candidate>& assignments() const { return assignments_; }
    double topOffset() const { return topOffset_; }
    std::optional<std::size_t> candidateIndex() const { return candidateIndex_; }
    std::size_t candidateCount() const { return candidateCount_; }
    const std::string& layoutName() const { return layoutName_; }
    bool canRemoveCandidate() const { return candidates_->count() >= 2 && candidateIndex_.has_value(); }

    const std::shared_ptr<FontCandidates>& candidates() const { return candidates_; }
    const std::shared_ptr<TextLayoutModel>& layout() const { return layout_; }
    const std::shared_ptr<IndexSelection>& blockSelection() const { return selection_; }
    const std::shared_ptr<PairingFontSource>& source() const { return source_; }

    // Set by the studio: opens a new window with copies of the candidates and the layout.
    std::function<void(std::shared_ptr<FontCandidates>, std::shared_ptr<TextLayoutModel>)> onDuplicateStudio;
    // Read by the styles menu.
    bool localizedStyleNames = true;

    // --- The studio and the text view.
    // Adds the fonts to the candidates, the primary one first; with a target
    // block that belongs to the layout, selects it alone; then puts the
    // primary font into the selected blocks when its family is a candidate.
    void setFonts(const std::vector<PairingFont>& fonts, const std::string& primaryID,
                  const TextLayoutModel::BlockPtr& target);
    // The frames of the blocks in the text view, in block order.
    void setBlockFrames(const std::vector<Frame>& frames);
    void setBlockInfo(TextBlockInfoDisplay display);
    std::optional<std::string> info(std::size_t blockIndex) const;

    // --- Candidates.
    void selectNextCandidate();
    void selectPreviousCandidate();
    // Only while canRemoveCandidate() holds.
    void removeCandidate();
    void duplicateStudio();
    std::optional<std::size_t> currentCandidateIndex() const;
    void applyCandidate(std::ptrdiff_t position, const std::optional<std::string>& fontID);

    // --- The sidebar's rows.
    // A click: Shift extends, Ctrl toggles.
    void select(const Candidate& row, bool extending, bool toggling);
    // Fonts dropped on a row; no primary id: the first of the ids.
    void dropFonts(const std::vector<std::string>& fontIDs, const std::optional<std::string>& primaryID,
                   const Candidate& row);
    // The fonts of the row's candidate families (the selected rows' when no
    // row is given or the row is selected).
    std::vector<std::string> fontIDs(const std::optional<Candidate>& row) const;
    // The stored fonts the application's font commands act on while the
    // window is active: every style of the selected blocks' families.
    std::vector<ManagedFont> targetFonts() const;
    RowFonts contextMenuFonts(const Candidate& row) const;
    std::optional<RowDrag> dragFonts(const Candidate& row) const;
    // The styles of the row's family, previewed live; none when the row's
    // family is no candidate.
    std::unique_ptr<FontSelectorMenu> stylesMenu(const Candidate& row);
    void assignStyle(const std::string& fontID);
    void restoreFonts(const std::vector<Candidate>& copy);

    // --- The window's commands on the selected blocks.
    std::optional<ManagedFont> selectedFont() const;
    DisplayConfig displayConfig() const;
    void setDisplayConfig(const DisplayConfig& config);
    void setAlignment(DisplayConfig::Alignment alignment);
    void adjustSize(Step step);
    void adjustTracking(Step step);
    void selectNextStyle();
    void selectPreviousStyle();

private:
    void updateSelection();
    void updateInfos();
    void updateHidden();
    void rebuildAssignments();
    void selectFirstBlockWithText();
    void handleLayoutChange(TextLayoutModel::Change change);
    Candidate makeCandidate(std::size_t index) const;
    std::optional<Candidate::Font> rowFont(const PairingFont& font, bool isCandidate) const;
    void assign(const std::optional<PairingFont>& font, const std::string& fontID, const std::set<std::size_t>& indices);
    void editSelectedBlocks(const std::function<void(TextBlock&)>& edit);
    void stepStyle(int direction);
    void setCandidateIndex(std::optional<std::size_t> index);
    std::optional<PairingFont> storedFont(const std::string& id) const;
    static std::string layoutTitle(const TextLayout& layout);

    std::shared_ptr<FontCandidates> candidates_;
    std::shared_ptr<TextLayoutModel> layout_;
    std::shared_ptr<IndexSelection> selection_;
    std::shared_ptr<PairingFontSource> source_;
    SimpleNotifier<Change> notifier_;

    std::vector<Candidate> assignments_;
    double topOffset_ = 0;
    std::optional<std::size_t> candidateIndex_;
    std::size_t candidateCount_ = 0;
    std::string layoutName_;
    std::vector<Frame> blockFrames_;
    TextBlockInfoDisplay blockInfo_ = TextBlockInfoDisplay::none;

    SimpleNotifier<Void>::SubscriptionPtr selectionListener_;
    std::shared_ptr<Subscription<TextLayoutModel::Change>> layoutListener_;
};

// A number as the info texts show it, without the locale: "24.0", "1.20".
std::string formatPairingNumber(double value, int decimals);

} // namespace glyphora
