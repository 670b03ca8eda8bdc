#include "window/qt/OverviewContent.h"

#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "foundation/Preferences.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/alerts/qt/MessageViewController.h"
#include "ui/base/qt/UiText.h"
#include "window/qt/FontContextMenus.h"

#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace glyphora {

OverviewContent::OverviewContent(OverviewDelegate& delegate, Preferences& prefs)
    : delegate_(delegate), prefs_(prefs), view_(std::make_unique<QWidget>()),
      message_(std::make_unique<MessageViewController>()), dragSource_(std::make_unique<FontDragSource>()),
      lastDisplayConfig_(DisplayConfig::overview(prefs))
{
    auto* layout = new QVBoxLayout(view_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Alerts of a drag's export go to the window the overview is in then.
    QPointer<QWidget> view = view_.get();
    dragger_ = FontDragger::make(
        [view] {
            auto alerter = std::make_shared<Alerter>([view]() -> QWidget* { return view ? view->window() : nullptr; });
            return std::make_shared<ExportAction>(std::move(alerter), exportDesktop(view ? view->window() : nullptr));
        },
        prefs);
    // Fonts cleared by a drag leave the Quick Collection through the font delegate.
    dragger_->setFontDelegate([this] { return delegate_.fontDelegate(); });
    dragger_->attach(*dragSource_);
    // Ctrl+T: quick attach for the selected fonts, below the top of the list.
    auto* attach = new QShortcut(QKeySequence(QStringLiteral("Ctrl+T")), view_.get());
    attach->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(attach, &QShortcut::activated, view_.get(), [this] {
        const auto fonts = selectedFonts();
        const FontDelegate::Origin origin{fonts.size() == 1 ? FontDelegate::Origin::Kind::single
                                                            : FontDelegate::Origin::Kind::targeted,
                                          fonts.size() == 1 ? std::optional<std::string>(fonts.front().id)
                                                            : std::nullopt};
        showFontQuickAttach(delegate_, fonts, origin, *view_, view_->mapToGlobal(QPoint(view_->width() / 2, 0)),
                            attachMarker());
    });
}

OverviewContent::~OverviewContent() = default;

void OverviewContent::setContentWidget(QWidget* content)
{
    // The grid or the list, as a screen reader announces it when it takes the focus.
    if (content->accessibleName().isEmpty())
        content->setAccessibleName(uiText("overview.fonts.name", "Fonts", "Name of the list of fonts for screen readers"));
    view_->layout()->addWidget(content);
    // The focus given to the overview (coming back from the detail) lands
    // in its grid or list, where the keys go on.
    view_->setFocusProxy(content);
}

DisplayConfig OverviewContent::displayConfig() const
{
    return provider_ ? provider_->displayConfig() : lastDisplayConfig_;
}

void OverviewContent::showMessage(const OverviewMessage& message)
{
    if (message.kind != OverviewMessage::Kind::loading)
        clearFonts();
    // A load without words keeps the list as it is until its result comes.
    if (message.title.empty() && message.messages.empty()) {
        hideMessage();
        return;
    }
    message_->show(message.title, message.messages, *view_, nullptr, message.progression);
}

void OverviewContent::hideMessage() { message_->hide(true); }

void OverviewContent::setDisplayConfigProvider(const DisplayConfigProvider* provider)
{
    provider_ = provider;
    // The configuration the overview was loaded for: no reload.
    lastDisplayConfig_ = displayConfig();
    displayConfigChanged(lastDisplayConfig_);
}

void OverviewContent::configChanged()
{
    const DisplayConfig config = displayConfig();
    const bool sameText = config.content == lastDisplayConfig_.content;
    lastDisplayConfig_ = config;
    displayConfigChanged(config);
    // Fonts that cannot draw the new text leave the list, and those that can come back.
    if (!sameText && prefs_.boolValue(Preferences::hideMissingGlyphs()))
        delegate_.loadSource(GridReveal::position(GridScrollPos::top()));
}

void OverviewContent::setContent(const DisplayContent&) { configChanged(); }
void OverviewContent::setPointSize(double) { configChanged(); }
void OverviewContent::setTracking(double) { configChanged(); }
void OverviewContent::setCompareItem(const std::optional<FontItem>&) { configChanged(); }
void OverviewContent::setTheme(const DisplayTheme&)
{
    configChanged();
    themeChanged();
}

void OverviewContent::toggleView()
{
    // Saving swaps this controller for the other one: nothing of it is used after.
    if (Overview::display(prefs_) != Overview::Display::list)
        toggleOverview(Overview::Display::list);
    else
        toggleOverview(prefs_.boolValue(Preferences::showList()) ? Overview::Display::column
                                                                  : Overview::Display::grid);
}
void OverviewContent::setAlignment(DisplayConfig::Alignment) { configChanged(); }
void OverviewContent::setFeatures(const DisplayFeatures&) { configChanged(); }
void OverviewContent::setOptions(const DisplayOptions&) { configChanged(); }

} // namespace glyphora
