#pragma once
// The content of the quick-attach popover: a title, a search field, the
// matching tags as tokens and an info strip. The user types part of a tag's
// name, moves through the list with Up and Down while the field keeps the
// focus, toggles the selected tag with Tab (or Backspace on an empty field;
// detaching asks first), attaches it with Return, and applies with Return
// or Escape on an empty field: then onComplete receives the change set
// (TagAttachState::changes()). The controller neither closes the popover
// nor writes anything; its owner does both.
//
// The opener fills state() (available, original and attached tags, several
// fonts or one) and the name; the popover calls updateColors() before it
// shows the panel and updateSuggestions() right after. Tag ids and the
// name are shown as plain text. Main thread only.

#include "fileops/TagAttachState.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class BorderView;
class ConfirmViewController;
class ContainerView;
class Label;
class SuggestionsController;
class TagSuggestion;
class TextField;
class TokenSuggestion;

class TagAttachController : public QWidget {
public:
    // The width of the field; the panel is this plus 12 on either side.
    static constexpr int fieldWidth = 210;
    static constexpr int spacing = 12;
    static constexpr int listHeight = 178;

    explicit TagAttachController(QWidget* parent = nullptr);
    ~TagAttachController() override;

    // Called with the changes when the user applies them; without it,
    // Return and Escape on an empty field do nothing.
    std::function<void(const TagSet& changes)> onComplete;

    const std::string& name() const { return name_; }
    // Re-renders the title, "Attach tags to" the name.
    void setName(const std::string& name);

    TagAttachState& state() { return state_; }
    const TagAttachState& state() const { return state_; }

    void updateColors();
    // Rebuilds the tokens for the field's text: the first selected while the
    // field holds any text (spaces too), none otherwise; then the info text.
    void updateSuggestions();
    void updateInfo();
    // Clears the selection and the field and rebuilds the list.
    void clearInput();

    // The toggle rule: detach (after the confirmation) an attached tag,
    // attach any other; nothing for a token that stands for no tag.
    void toggle(TokenSuggestion& token);
    void attach(TagSuggestion& token);
    void detach(TagSuggestion& token);
    // Asks beside the token, over the panel; `completion` runs when the
    // user confirms (the button, or Return). Escape or a click anywhere else
    // dismisses the question and changes nothing.
    void confirmDetach(TagSuggestion& token, std::function<void()> completion);
    void completeDetach(TagSuggestion& token);
    void handleCancel();
    void handleReturn();

    TextField& inputField() const { return *inputField_; }
    SuggestionsController& suggestions() const { return *suggestions_; }
    Label& titleLabel() const { return *titleLabel_; }
    Label& infoLabel() const { return *infoLabel_; }
    BorderView& infoSection() const { return *infoSection_; }
    // The confirmation on screen beside a token; none when there is none.
    ConfirmViewController* detachConfirmation() const;
    void dismissDetachConfirmation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    class ConfirmationWatcher;
    void complete();

    TagAttachState state_;
    std::string name_;
    ContainerView* header_;
    Label* titleLabel_;
    TextField* inputField_;
    SuggestionsController* suggestions_;
    BorderView* infoSection_;
    Label* infoLabel_;
    // The confirmation's frame (a child of this panel) and its controller.
    QPointer<QWidget> confirmFrame_;
    QPointer<ConfirmViewController> confirm_;
    QPointer<QObject> watcher_;
};

} // namespace glyphora
