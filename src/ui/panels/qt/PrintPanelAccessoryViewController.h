#pragma once
// The print options as a tab of the print dialog: font size, tracking and the
// display switches auto size, grid and metrics, over a PrintPanelModel made
// from the printed display settings. Every change of the model is handed to
// the delegate (the print coordinator, which re-lays out what it prints) and
// announced with previewChanged(), so that a print preview redraws. Qt's
// print dialog shows no summary lines; localizedSummaryItems() gives them to
// whoever shows one. Main thread only.

#include "ui/panels/PrintPanelModel.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QPrintDialog;

namespace glyphora {

class PrintPanelDelegate {
public:
    virtual ~PrintPanelDelegate() = default;
    virtual void printPanelDidChange(std::int64_t options, double fontSize, double tracking) = 0;
};

class PrintPanelAccessoryViewController : public QWidget {
    Q_OBJECT
public:
    // The option bits, point size and tracking of the printed display settings.
    PrintPanelAccessoryViewController(std::int64_t options, double pointSize, double tracking,
                                      QWidget* parent = nullptr);

    // Told of every change; none at first.
    std::shared_ptr<PrintPanelDelegate> delegate;

    PrintPanelModel& model() { return model_; }
    std::vector<PrintSummaryItem> localizedSummaryItems() const { return printSummaryItems(model_); }

    // Makes this widget the dialog's options tab; the dialog takes it.
    void addTo(QPrintDialog& dialog);

    QDoubleSpinBox& fontSizeField() const { return *fontSize_; }
    QDoubleSpinBox& trackingField() const { return *tracking_; }
    QCheckBox& autoSizeBox() const { return *autoSize_; }
    QCheckBox& gridBox() const { return *grid_; }
    QCheckBox& metricsBox() const { return *metrics_; }

signals:
    // The options changed: what is printed looks different now.
    void previewChanged();

private:
    void modelChanged();

    PrintPanelModel model_;
    QDoubleSpinBox* fontSize_;
    QDoubleSpinBox* tracking_;
    QCheckBox* autoSize_;
    QCheckBox* grid_;
    QCheckBox* metrics_;
    SimpleNotifier<Void>::SubscriptionPtr modelSub_;
};

} // namespace glyphora
