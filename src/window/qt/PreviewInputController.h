#pragma once
// The preview text field: a one-line field and the sample chooser's button
// beside it. It holds the current display content and shows its text when
// the content is the user's text (nothing for a built-in sample). Typing
// makes the content the field's text without surrounding white space;
// choosing a sample makes it that sample. Each change, and the end of
// editing (Return or Escape), goes to the delegate.
//
// The chooser is the owner's: the button calls onShowChooser with itself as
// the place to pop up at, and is disabled while there is none. Tab reaches
// the button after the field; Space, Return and Down open the chooser there.
// Main thread.

#include "preview/DisplayContent.h"

#include <QWidget>

#include <functional>

class QMenu;

namespace glyphora {

class ColorButton;
class TextField;

class PreviewInputDelegate {
public:
    virtual ~PreviewInputDelegate() = default;
    virtual void previewContentChanged(const DisplayContent& content) = 0;
    // Return or Escape in the field.
    virtual void previewEditingEnded() = 0;
};

class PreviewInputController : public QWidget {
public:
    explicit PreviewInputController(QWidget* parent = nullptr);

    // Held weakly: the delegate outlives the field or clears it.
    PreviewInputDelegate* delegate = nullptr;

    const DisplayContent& currentContent() const { return content_; }
    // Shows the content without telling the delegate.
    void setCurrentContent(const DisplayContent& content);
    // A sample chosen in the chooser: shown and told to the delegate.
    void chooseContent(const DisplayContent& content);

    // What the chooser button does; by default it pops up the sample texts
    // with the field's content marked, and a chosen one is chosen here.
    void setOnShowChooser(std::function<void(QWidget& button)> show);
    // The sample texts' menu the button pops up by default; it deletes
    // itself once closed.
    QMenu* makeChooserMenu();

    TextField& input() const { return *input_; }
    ColorButton& chooserButton() const { return *chooserButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typed();

    TextField* input_;
    ColorButton* chooserButton_;
    DisplayContent content_;
    std::function<void(QWidget&)> showChooser_;
};

} // namespace glyphora
