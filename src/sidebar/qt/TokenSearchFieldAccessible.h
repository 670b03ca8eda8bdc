#pragma once
// What assistive technologies see of the token search field: an editable
// text whose text holds each token as U+FFFC (the embedded-object
// character), and whose first children are the tokens, in order, each named
// by the title it shows ("#Serif") and selected while the text selection
// holds it. The field's own child widgets (the clear button) follow.
//
// The tokens' interfaces are kept by their place among the tokens (the
// third token of the field, whatever it reads now): a field holds a few, so
// they live as long as the field's interface. Main thread only.

#include <QAccessibleWidget>
#include <QPointer>

#include <optional>
#include <vector>

namespace glyphora {

class TokenSearchField;

class TokenSearchFieldAccessible final : public QAccessibleWidget,
                                         public QAccessibleTextInterface,
                                         public QAccessibleEditableTextInterface {
public:
    explicit TokenSearchFieldAccessible(TokenSearchField* field);
    ~TokenSearchFieldAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // --- QAccessibleTextInterface (offsets are the document's positions)
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // --- QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TokenSearchField* field() const;
    // The interface of the token at this place among the tokens, made on first use.
    QAccessibleInterface* token(int ordinal) const;

    mutable std::vector<QAccessible::Id> tokens_;
};

// One token of a field, by its place among the field's tokens.
class TokenAccessible final : public QAccessibleInterface {
public:
    TokenAccessible(TokenSearchField* field, int ordinal);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    // A token reads its tag's title; nothing renames it from outside.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

private:
    // Where the token stands in the text; none once the field holds fewer tokens.
    std::optional<int> position() const;

    QPointer<TokenSearchField> field_;
    int ordinal_;
};

} // namespace glyphora
