#pragma once
// The program's colour panel: a tool window holding our own non-modal colour
// dialog (no buttons, never the desktop's native one, no alpha) and, under
// it, the preview colour chooser. One panel serves the preview colours
// through the colour manager: attach() binds the chooser to the manager's
// model and the dialog's changes to the manager. Main thread only.

#include "ui/panels/ColorManager.h"

#include <QWidget>

#include <memory>

class QColorDialog;

namespace glyphora {

class PreviewColorChooser;

class PreviewColorPanel : public QWidget, public ColorPanel {
    Q_OBJECT

public:
    explicit PreviewColorPanel(QWidget* parent = nullptr);
    ~PreviewColorPanel() override;

    // Held weakly; the manager was made with this panel.
    void attach(const std::shared_ptr<ColorManager>& manager);

    QColorDialog* colorDialog() const { return dialog_; }
    PreviewColorChooser* chooser() const { return chooser_; }

    // ColorPanel
    bool isVisible() const override;
    bool anotherPanelIsKey() const override;
    std::string keyWindowDescription() const override;
    SRGBColor color() const override;
    void setColor(const SRGBColor& color) override;
    void show(bool makeKeyAndCentre) override;
    void close() override;

private:
    void showModel();

    QColorDialog* dialog_ = nullptr;
    PreviewColorChooser* chooser_ = nullptr;
    std::weak_ptr<ColorManager> manager_;
    SimpleNotifier<Void>::SubscriptionPtr modelSubscription_;
    bool settingColor_ = false;
};

} // namespace glyphora
