#pragma once
// Popover content that asks for a name (a tag's, in the sidebar): one text
// field 240 × 30, inset 8, so the content is 256 × 46. Return hands the text
// as it is (empty too, nothing trimmed) to onConfirm. The owner shows the
// popover, then calls focus() so that a prefilled name can be extended.
// Main thread.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;

namespace glyphora {

class PopoverView;
class TextField;

class NameViewController final : public QObject {
public:
    NameViewController();
    ~NameViewController() override;

    std::function<void(const QString&)> onConfirm;

    PopoverView* view();
    TextField* textField();
    // In a window: the field takes the focus with the caret at the end.
    // Nothing before the popover is shown.
    void focus();
    // Says under the field why the name was refused (the popover grows to
    // hold it), until the text changes; an empty message takes it away.
    void showRefusal(const QString& message);
    // The refusal shown; null before the first.
    QLabel* refusalLabel() const { return refusal_; }

private:
    void onChange();

    QPointer<PopoverView> view_;
    QPointer<QWidget> viewWidget_;
    QPointer<TextField> textField_;
    QPointer<QLabel> refusal_;
};

} // namespace glyphora
