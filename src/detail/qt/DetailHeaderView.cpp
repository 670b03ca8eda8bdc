#include "detail/qt/DetailHeaderView.h"

#include "library/FontItem.h"
#include "preview/qt/PreviewCell.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/drag/qt/DraggingImageFactory.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Switcher.h"
#include "ui/base/qt/UiText.h"
#include "ui/grid/qt/ActivationIndicator.h"
#include "lists/OverviewTablePreview.h"
#include "navigation/ViewMenu.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QToolButton>

#include <algorithm>

namespace glyphora {

namespace {

QString headerTabTitle(Detail detail) { return QString::fromStdString(detailTitle(detail)); }

std::optional<Detail> buttonDetail(const ColorButton& button)
{
    if (!button.associatedValue.isValid())
        return std::nullopt;
    bool ok = false;
    const int raw = button.associatedValue.toInt(&ok);
    return ok ? detailFromRaw(raw) : std::nullopt;
}

// The family views' buttons show the theme's icon; a theme without it gets
// the title, so that the button never shows nothing.
ColorButton& addFamilyButton(Switcher& switcher, Detail detail, const char* iconName)
{
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(iconName));
    if (icon.isNull())
        return switcher.addButton(headerTabTitle(detail), std::nullopt, headerTabTitle(detail),
                                  static_cast<int>(detailRawValue(detail)));
    return switcher.addButton(QString(), icon.pixmap(16, 16).toImage(), headerTabTitle(detail),
                              static_cast<int>(detailRawValue(detail)));
}

} // namespace

DetailHeaderView::DetailHeaderView(PreviewCell* preview, int familyCount, QWidget* parent)
    : QWidget(parent), preview_(preview), familyCount_(familyCount),
      previewHeight_(std::max(1, preview->height()))
{
    setObjectName(QStringLiteral("DetailHeaderView"));
    // The body scrolls under the header: the header hides what lies beneath.
    setAutoFillBackground(true);
    preview_->setParent(this);
    preview_->show();

    hairline_ = new ContainerView(this);
    hairline_->setObjectName(QStringLiteral("DetailHairline"));
    switcherContainer_ = new QWidget(this);
    familyCountWrapper_ = new ContainerView(switcherContainer_);
    familyCountWrapper_->setCornerRadius(4);
    familyCountButton_ = new ColorButton(familyCountWrapper_);
    familyCountButton_->setBordered(false);
    familyCountButton_->setPadding(EdgeInsets{0, 6, 0, 6});
    // The badge acts on press, as a menu button does.
    connect(familyCountButton_, &QAbstractButton::pressed, this, [this] {
        if (onViewFamily)
            onViewFamily(*familyCountButton_);
    });

    switcherFamily_ = new Switcher(switcherContainer_);
    switcherFamily_->setObjectName(QStringLiteral("DetailSwitcherFamily"));
    switcherFamily_->setReadAsPageTabs(true);
    addFamilyButton(*switcherFamily_, Detail::familyPreview, "view-split-top-bottom");
    addFamilyButton(*switcherFamily_, Detail::familyList, "view-list");
    for (ColorButton* button : switcherFamily_->buttons()) {
        EdgeInsets padding = button->padding();
        padding.left += 1;
        padding.right += 1;
        button->setPadding(padding);
    }
    switcherContent_ = new Switcher(switcherContainer_);
    switcherContent_->setObjectName(QStringLiteral("DetailSwitcherContent"));
    switcherContent_->setReadAsPageTabs(true);
    for (const Detail detail : {Detail::characters, Detail::text, Detail::features, Detail::variations, Detail::info})
        switcherContent_->addButton(headerTabTitle(detail), std::nullopt, QString(),
                                    static_cast<int>(detailRawValue(detail)));
    // Every tab reads its title to a screen reader, the family's icon-only ones too.
    for (Switcher* switcher : {switcherFamily_, switcherContent_})
        for (ColorButton* button : switcher->buttons())
            if (const std::optional<Detail> detail = buttonDetail(*button))
                button->setAccessibleName(headerTabTitle(*detail));
    switcherFamily_->onAction = [this] { switchTab(*switcherFamily_); };
    switcherContent_->onAction = [this] { switchTab(*switcherContent_); };

    // The hairline shows once the body scrolls under the header.
    auto* fade = new QGraphicsOpacityEffect(hairline_);
    fade->setOpacity(0);
    hairline_->setGraphicsEffect(fade);

    updateColors();
    layoutRows();
}

void DetailHeaderView::setPreviewCellHeight(int height)
{
    height = std::max(1, height);
    if (height == previewHeight_)
        return;
    previewHeight_ = height;
    layoutRows();
    updateGeometry();
}

QSize DetailHeaderView::sizeHint() const { return {600, headerHeight()}; }

void DetailHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void DetailHeaderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateColors();
}

void DetailHeaderView::layoutRows()
{
    const int w = width();
    preview_->setGeometry(previewInset, previewInset, std::max(1, w - 2 * previewInset), previewHeight_);

    const QSize badge = familyCountButton_->sizeHint();
    const QSize family = switcherFamily_->sizeHint();
    const QSize content = switcherContent_->sizeHint();
    // The wrapper runs 9 points under the family switcher.
    const int wrapperWidth = badge.width() + 8 + 9;
    const int rowWidth = wrapperWidth - 9 + family.width() + 16 + content.width();
    const int rowTop = previewInset + previewHeight_ + 10;
    const int rowLeft = std::max(16, (w - rowWidth) / 2);
    switcherContainer_->setGeometry(rowLeft, rowTop, rowWidth, switcherHeight);
    familyCountWrapper_->setGeometry(0, 0, wrapperWidth, switcherHeight);
    familyCountButton_->setGeometry(0, 0, wrapperWidth - 8, switcherHeight);
    switcherFamily_->setGeometry(wrapperWidth - 9, 0, family.width(), switcherHeight);
    switcherContent_->setGeometry(wrapperWidth - 9 + family.width() + 16, 0, content.width(), switcherHeight);
    hairline_->setGeometry(32, rowTop + switcherHeight + 10, std::max(0, w - 64), 1);
}

void DetailHeaderView::updateColors()
{
    const Theme& theme = Theme::current();
    QPalette background = palette();
    background.setColor(QPalette::Window, toQColor(theme.Base));
    setPalette(background);
    switcherFamily_->updateButtons();
    switcherContent_->updateButtons();
    hairline_->setColor(toQColor(theme.Interface));
    updateFamilyCountButton();
    familyCountWrapper_->setColor(toQColor(theme.Interface));
    switcherFamily_->updateButtons();
    switcherFamily_->setBackgroundColor(toQColor(theme.Base));
}

void DetailHeaderView::updateFamilyCountButton()
{
    const QString count = QString::number(familyCount_);
    familyCountButton_->setImage(
        DraggingImageFactory().badgeImage(count, toQColor(Theme::current().Label), devicePixelRatioF()));
    familyCountButton_->setToolTip(
        familyCount_ == 1 ? uiText("detail.switcher.styles.one", "1 Style", "switcher family styles view button, one style")
                          : uiText("detail.switcher.styles", "%1 Styles", "switcher family styles view button").arg(familyCount_));
}

void DetailHeaderView::setAvailableTabs(const std::vector<Detail>& tabs)
{
    const Theme& theme = Theme::current();
    for (Switcher* switcher : {switcherFamily_, switcherContent_}) {
        for (ColorButton* button : switcher->buttons()) {
            const auto detail = buttonDetail(*button);
            if (!detail)
                continue;
            const bool available = std::find(tabs.begin(), tabs.end(), *detail) != tabs.end();
            button->setNormalColor(toQColor(available ? theme.Action : theme.ActionDisabled));
        }
    }
}

void DetailHeaderView::update(const FontItem& item, const std::string& title, bool isCollected,
                              const CellConfig::Activation& activation, int familyCount)
{
    const bool sameFont = preview_->fontItem() && preview_->fontItem()->id() == item.id();
    const CellConfig::Activation before = preview_->showFontState(item, title, isCollected, activation);
    // A collecting action is in effect while the header's fonts are collected.
    if (preview_->action().type == CellConfig::Action::ActionType::collect && preview_->action().isActive != isCollected) {
        CellConfig::Action action = preview_->action();
        action.isActive = isCollected;
        preview_->setAction(action);
    }
    // The same font's badge pulses when it turns (partly) active; a new font never does.
    if (sameFont)
        if (auto session = OverviewTablePreview::pulse(before, activation)) {
            const Theme& theme = Theme::current();
            preview_->activationIndicator().pulse(toQColor(*session ? theme.Secondary : theme.Primary));
        }
    familyCount_ = familyCount;
    updateFamilyCountButton();
    layoutRows();
}

void DetailHeaderView::select(Detail detail)
{
    if (isFamilyDetail(detail)) {
        switcherFamily_->select(static_cast<long>(detailRawValue(detail)), true);
        deselectOther(*switcherFamily_);
        return;
    }
    const auto& buttons = switcherContent_->buttons();
    for (std::size_t index = 0; index < buttons.size(); ++index)
        if (buttonDetail(*buttons[index]) == detail)
            switcherContent_->select(static_cast<long>(index), true);
    deselectOther(*switcherContent_);
}

std::optional<Detail> DetailHeaderView::selected() const
{
    for (Switcher* switcher : {switcherFamily_, switcherContent_})
        for (std::size_t index : switcher->selectedIndices())
            if (auto detail = buttonDetail(*switcher->buttons()[index]))
                return detail;
    return std::nullopt;
}

void DetailHeaderView::switchTab(Switcher& sender)
{
    Detail chosen = Detail::familyPreview;
    const auto indices = sender.selectedIndices();
    if (!indices.empty())
        chosen = buttonDetail(*sender.buttons()[indices.front()]).value_or(Detail::familyPreview);
    if (onSwitch)
        onSwitch(chosen);
    deselectOther(sender);
}

void DetailHeaderView::deselectOther(Switcher& sender)
{
    sender.rules.allowEmpty = false;
    Switcher& other = &sender == switcherContent_ ? *switcherFamily_ : *switcherContent_;
    other.rules.allowEmpty = true;
    const auto indices = other.selectedIndices();
    other.deselect(indices.empty() ? 0 : static_cast<long>(indices.front()), true);
}

void DetailHeaderView::setHairlineAlpha(double alpha)
{
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(hairline_->graphicsEffect()))
        fade->setOpacity(std::clamp(alpha, 0.0, 1.0));
}

double DetailHeaderView::hairlineAlpha() const
{
    const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(hairline_->graphicsEffect());
    return fade ? fade->opacity() : 1.0;
}

void DetailHeaderView::fadeOutControls()
{
    auto* fade = new QGraphicsOpacityEffect(switcherContainer_);
    fade->setOpacity(0);
    switcherContainer_->setGraphicsEffect(fade);
    if (preview_->compareButton())
        preview_->compareButton()->hide();
    // The leaving pane answers no more hovering.
    preview_->hoverManager().stopTracking();
}

} // namespace glyphora
