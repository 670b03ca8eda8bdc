#pragma once
// An inspector row for a choice among a few options: its name and a
// segmented control with one segment per option, the chosen one tinted with
// the theme's LabelAction colour. Options are identified by their index.
// Main thread only.

#include <QStringList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;

namespace glyphora {

class OptionsEditor : public QWidget {
    Q_OBJECT
public:
    // One segment per option text, in order; onSelect gets the index the user
    // chose. A selection outside the options selects no segment.
    OptionsEditor(const QString& name, const QStringList& options, int selection, std::function<void(int)> onSelect,
                  QWidget* parent = nullptr);

    int selection() const { return selection_; }
    // The caller's choice changed elsewhere: shown, not reported.
    void setSelection(int index);
    int segmentCount() const;
    // The segment's button, for tests and accessibility; null outside the range.
    QWidget* segment(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    QLabel* name_;
    QButtonGroup* group_;
    int selection_;
    std::function<void(int)> onSelect_;
};

} // namespace glyphora
