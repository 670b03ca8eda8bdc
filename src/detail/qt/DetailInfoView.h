#pragma once
// The view of the detail pane's Info tab: the facts table of the font, the notes of
// the font and of every other font of its family that has notes, and the
// font's tags as tokens in two flowing lists, the tags the user may detach
// above the others. A click on a detachable token asks first (in a popover by
// the token) and then hands the tag to the pane; the tab writes nothing
// to the library itself. Main thread only.

#include "detail/FontInfoFormatter.h"
#include "foundation/Alerting.h"
#include "library/Tag.h"
#include "storage/ManagedFont.h"
#include "ui/gestures/KeyScrolling.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace glyphora {

class ConfirmViewController;
class ContainerView;
class FontDataExtractor;
class FontItem;
class InformationTable;
class NotesEditorController;
class PopoverController;
class TagSuggestion;
class TokenSuggestionView;

class DetailInfoView : public QWidget {
    Q_OBJECT
public:
    using GetTags = std::function<std::vector<Tag>()>;
    using DeleteTag = std::function<void(const Tag&)>;
    // The notes text and the id of the font they belong to.
    using StoreNotes = std::function<void(const std::string& notes, const std::string& fontID)>;

    // `alerter` outlives the tab.
    DetailInfoView(std::shared_ptr<const FontItem> fontItem, ManagedFont managedFont, GetTags getTags,
                         DeleteTag onDeleteTag, Alerting& alerter, QWidget* parent = nullptr);
    ~DetailInfoView() override;

    // The font's own editor, then one per other font of `familyFonts` (the
    // stored fonts of its family) that has notes. Called once, before the
    // tab is first shown.
    void setupNotes(StoreNotes onStore, const std::vector<ManagedFont>& familyFonts);

    // Reloads and fades in.
    void showTab();
    // Hands every editor's unsaved notes to the store.
    void storePendingNotes();
    void reload();
    // The stored record changed (notes from the store reach the font's editor).
    void setManagedFont(ManagedFont font);
    void applyTheme();

    void moveDown(KeyScrollStep step);
    void moveUp(KeyScrollStep step);

    // Parts, for the pane and the tests.
    InformationTable* table() const { return table_; }
    QWidget* notesStack() const { return notesStack_; }
    const std::vector<NotesEditorController*>& notesEditors() const { return notesEditors_; }
    QWidget* userTagList() const { return userTagList_; }
    QWidget* systemTagList() const { return systemTagList_; }
    const std::vector<TokenSuggestionView*>& tagViews() const { return tagViews_; }
    void confirmDetach(TagSuggestion& token);
    // The question of the last confirmDetach while it shows; none otherwise.
    ConfirmViewController* detachConfirmation() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void reloadTags();
    void layoutParts(int width);
    const FontDataExtractor* extractor();

    std::shared_ptr<const FontItem> fontItem_;
    ManagedFont managedFont_;
    GetTags getTags_;
    DeleteTag onDeleteTag_;
    Alerting& alerter_;
    std::unique_ptr<FontDataExtractor> extractor_;
    bool extractorFailed_ = false;

    InformationTable* table_;
    QWidget* notesStack_;
    QVBoxLayout* notesLayout_;
    std::vector<NotesEditorController*> notesEditors_;
    std::vector<ContainerView*> separators_;
    QWidget* tagContainer_;
    QWidget* userTagList_;
    QWidget* systemTagList_;
    std::vector<std::unique_ptr<TagSuggestion>> tokens_;
    std::vector<TokenSuggestionView*> tagViews_;
    std::unique_ptr<PopoverController> detachPopover_;
    QPointer<ConfirmViewController> detachConfirmation_;
};

} // namespace glyphora
