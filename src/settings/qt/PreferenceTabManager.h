#pragma once
// The settings window's tab bar: a toolbar holding a tab list of four
// exclusive tabs (General, Library, Activation, Backup), centred, that the
// user cannot rearrange. A click on a tab, also on the one already shown, and
// a move by key to another tab tell the delegate the tab's identifier. Each
// tab is also a checkable action, checked while its tab is the selected one.
// General is selected at first; the selection lasts as long as the process.
// Main thread.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QToolBar>

#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QTabBar;

namespace glyphora {

class PaneTabBar;

class PreferenceTabManagerDelegate {
public:
    virtual ~PreferenceTabManagerDelegate() = default;
    virtual void show(const std::string& identifier) = 0;
};

class PreferenceTabManager final : public QObject {
    Q_OBJECT
public:
    // The identifiers are stored names: their spelling stays as it is.
    static constexpr const char* generalId = "preferenceGeneral";
    static constexpr const char* importId = "peferenceImport";
    static constexpr const char* activationId = "peferenceActivation";
    static constexpr const char* backupId = "peferenceBackup";
    static constexpr const char* toolbarId = "preferenceToolbar";

    explicit PreferenceTabManager(QObject* parent = nullptr);
    ~PreferenceTabManager() override;

    // The toolbar, for the window to take; made once.
    QToolBar* toolbar() const { return toolbar_; }
    // The tab list inside it.
    QTabBar* tabBar() const;
    // The four tabs in order.
    static const std::vector<std::string>& selectableItemIdentifiers();
    QAction* action(const std::string& identifier) const;
    std::string selectedItemIdentifier() const;

    // Raw pointer: the window controller owns this manager and outlives it.
    void setDelegate(PreferenceTabManagerDelegate* delegate) { delegate_ = delegate; }
    PreferenceTabManagerDelegate* delegate() const { return delegate_; }

    // What a click on a tab does: selects it and tells the delegate.
    void changeTab(QAction* action);
    // Changes to the tab `offset` places after the selected one (before it
    // for a negative offset), coming round at the ends.
    void changeTabBy(int offset);

    // The colour of the tabs' template icons: the toolbar's text colour,
    // taken again on every theme change.
    QColor iconTint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tintIcons();

    QPointer<QToolBar> toolbar_;
    // A child of the toolbar.
    PaneTabBar* tabBar_ = nullptr;
    QActionGroup* group_ = nullptr;
    PreferenceTabManagerDelegate* delegate_ = nullptr;
    QColor iconTint_;
};

} // namespace glyphora
