#pragma once
// The Activation pane of the settings window, alone: manual activation
// (persistent or temporary, clearing temporary activations at quit), the
// programs whose fonts are activated automatically, with "Other apps" for
// every program asking through the font request socket, and the restore of
// activations at launch. A thin layer over ActivationSettingsModel: every
// control writes at once, refresh() reads everything again.

#include "integration/ActivationSettings.h"

#include <QWidget>

#include <map>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QRadioButton;

namespace glyphora {

class ActivationSettingsPane final : public QWidget {
    Q_OBJECT

public:
    explicit ActivationSettingsPane(std::shared_ptr<ActivationSettingsModel> model, QWidget* parent = nullptr);

    // Reads the preferences and the programs' states again.
    void refresh();

    QRadioButton* persistentButton() const { return persistent_; }
    QRadioButton* temporaryButton() const { return temporary_; }
    QCheckBox* clearOnQuitBox() const { return clearOnQuit_; }
    // The switch of a program's row (System: "Other apps"); none for others.
    QCheckBox* appSwitch(ClientApp app) const;
    // The option of a restore value (0 ask, 1 reactivate, 2 ignore).
    QRadioButton* restoreButton(int value) const;

private:
    QWidget* makeAppRow(ClientApp id, const QString& name, const QIcon& icon, const QString& info);

    std::shared_ptr<ActivationSettingsModel> model_;
    QRadioButton* persistent_ = nullptr;
    QRadioButton* temporary_ = nullptr;
    QCheckBox* clearOnQuit_ = nullptr;
    std::map<ClientApp, QCheckBox*> switches_;
    std::map<ClientApp, bool> helperReady_;
    std::filesystem::path scriptsFolder_;
    std::map<int, QRadioButton*> restore_;
};

// Our own icon for a program without an installed one: its initials on a
// rounded badge in the theme's accent colours.
QIcon programBadge(const QString& name, const QPalette& palette);

} // namespace glyphora
