#pragma once
// A checkbox followed by a button that shows how many items the option
// concerns; pressing the button opens a popover with the items, one per
// line (a backup's restore options, the sets of other font managers). An
// option without a list has no count button; an empty list shows "0" and
// opens nothing. The owner reads the checkbox's state.
//
// Main thread only.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <optional>

class QCheckBox;
class QPushButton;
class QScrollArea;

namespace glyphora {

class PopoverController;

class ListCheckbox : public QWidget {
public:
    // The largest size of the list popover's content.
    static constexpr int maxListWidth = 250;
    static constexpr int maxListHeight = 400;

    ListCheckbox(const QString& title, std::optional<QStringList> list, bool isOn, bool isEnabled,
                 QWidget* parent = nullptr);
    ~ListCheckbox() override;

    const std::optional<QStringList>& list() const { return list_; }
    // Set by the owner to recognise the option later.
    QVariant associatedValue;

    QCheckBox* checkbox() const { return checkbox_; }
    // Shows this number on the count button in place of the list's length,
    // where each line stands for several items (a set and its fonts).
    void setCount(qsizetype count);
    QPushButton* countButton() const { return countButton_; }

    // Opens the list popover at the pressed widget's trailing edge; nothing
    // without items.
    void showList(QWidget& from);
    // The scroll view of the popover on screen, if any.
    QScrollArea* listView() const;

private:
    std::optional<QStringList> list_;
    QCheckBox* checkbox_;
    QPushButton* countButton_;
    std::unique_ptr<PopoverController> popover_;
};

} // namespace glyphora
