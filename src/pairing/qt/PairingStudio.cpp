#include "pairing/qt/PairingStudio.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/FontItem.h"
#include "pairing/PairingRules.h"
#include "ui/theme/Theme.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <climits>

namespace glyphora {

struct PairingStudio::Studio {
    int number = 0;
    std::unique_ptr<TextLayoutProvider> provider;
    std::shared_ptr<Alerter> alerter;
    std::shared_ptr<TextLayoutModel> textModel;
    std::shared_ptr<IndexSelection> selection;
    std::unique_ptr<PairingModel> model;
    std::unique_ptr<DetailTextController> text;
    std::unique_ptr<PairingWindow> window;
    QPointer<PairingWindow> alertWindow;

    ~Studio()
    {
        // The window first: it hands the text view back to its controller.
        window.reset();
        text.reset();
        model.reset();
    }
};

PairingStudio::PairingStudio(Services services, Preferences& prefs) : services_(std::move(services)), prefs_(prefs)
{
    if (!services_.source)
        services_.source = std::make_shared<StoragePairingFontSource>(services_.storage);
}

PairingStudio::~PairingStudio()
{
    activation_.clear();
    studios_.clear();
}

std::shared_ptr<TextLayoutModel> PairingStudio::makeTextModel(const TextLayout& layout,
                                                              const TextLayoutModel::Font& font,
                                                              const DisplayConfig& config, TextLayoutSaver& saver,
                                                              bool shouldAutoSave)
{
    auto model = TextLayoutModel::make(layout, font, config, saver, shouldAutoSave);
    model->sizeMagnifier();
    model->lineHeightMagnifier();
    return model;
}

std::unique_ptr<TextLayoutProvider> PairingStudio::makeProvider() const
{
    auto provider =
        std::make_unique<TextLayoutProvider>(prefs_, Preferences::pairingStudioLayout(), services_.layoutOptions);
    provider->availableLayouts();
    return provider;
}

std::vector<CandidateFont> PairingStudio::candidateFonts(const std::vector<PairingFont>& fonts) const
{
    std::vector<CandidateFont> made;
    made.reserve(fonts.size());
    for (const PairingFont& font : fonts)
        made.push_back(CandidateFont{font.font.id, font.familyName});
    return made;
}

std::vector<PairingWindow*> PairingStudio::windows() const
{
    std::vector<PairingWindow*> shown;
    for (const auto& studio : studios_)
        shown.push_back(studio->window.get());
    return shown;
}

PairingWindow* PairingStudio::frontWindow() const
{
    // The most recently activated; a window never activated counts as the
    // back-most, and among those the earlier one wins.
    if (!activation_.empty())
        return activation_.front()->window.get();
    return studios_.empty() ? nullptr : studios_.front()->window.get();
}

PairingWindow* PairingStudio::keyWindow() const
{
    for (const auto& studio : studios_)
        if (studio->window && studio->window->isActiveWindow())
            return studio->window.get();
    return nullptr;
}

void PairingStudio::activated(Studio* studio)
{
    activation_.remove(studio);
    activation_.push_front(studio);
}

void PairingStudio::show(const std::vector<std::string>& fontIDs, const std::string& primaryID,
                         const DisplayConfig& config)
{
    const std::vector<PairingFont> fonts = services_.source->fonts(fontIDs);
    if (PairingWindow* front = frontWindow()) {
        front->model().setFonts(fonts, primaryID, nullptr);
        front->show();
        front->raise();
        return;
    }
    auto candidates = std::make_shared<FontCandidates>();
    candidates->add(candidateFonts(fonts));
    auto provider = makeProvider();
    const TextLayout layout = provider->currentLayout();
    TextLayoutModel::Font font{primaryID, services_.source->displayItem(primaryID)};
    auto textModel = makeTextModel(layout, font, config, *provider, true);
    PairingWindow* source = studios_.empty() ? nullptr : studios_.back()->window.get();
    Studio& studio = makeStudio(std::move(candidates), std::move(textModel), std::move(provider));
    present(studio, source, false);
}

void PairingStudio::showCandidates(const std::shared_ptr<TextLayoutModel>& layout,
                                   const std::vector<std::string>& fontIDs, const std::string& primaryID)
{
    if (PairingWindow* front = frontWindow()) {
        front->model().setFonts(services_.source->fonts(fontIDs), primaryID, nullptr);
        front->show();
        front->raise();
        return;
    }
    open(layout, fontIDs);
}

void PairingStudio::open(const std::shared_ptr<TextLayoutModel>& layout, const std::vector<std::string>& fontIDs)
{
    if (!layout)
        return;
    auto candidates = std::make_shared<FontCandidates>();
    candidates->add(candidateFonts(services_.source->fonts(fontIDs)));
    auto provider = makeProvider();
    // The next window opened from fonts sets its text in the same layout.
    prefs_.set(layout->layout().id.name, Preferences::pairingStudioLayout());
    auto copy = layout->duplicate(std::nullopt, false);
    PairingWindow* source = studios_.empty() ? nullptr : studios_.back()->window.get();
    Studio& studio = makeStudio(std::move(candidates), std::move(copy), std::move(provider));
    present(studio, source, false);
}

PairingStudio::Studio& PairingStudio::makeStudio(std::shared_ptr<FontCandidates> candidates,
                                                 std::shared_ptr<TextLayoutModel> textModel,
                                                 std::unique_ptr<TextLayoutProvider> provider)
{
    auto studio = std::make_unique<Studio>();
    studio->number = studios_.empty() ? 1 : studios_.back()->number + 1;
    Support::logger().info({"Create studio", std::to_string(studio->number),
                            std::to_string(candidates->count())});
    studio->provider = std::move(provider);
    studio->textModel = std::move(textModel);
    studio->selection = std::make_shared<IndexSelection>(false);
    Studio* raw = studio.get();
    studio->alerter = std::make_shared<Alerter>([raw]() -> QWidget* { return raw->alertWindow.data(); });
    studio->model =
        std::make_unique<PairingModel>(std::move(candidates), studio->textModel, studio->selection, services_.source);
    studio->model->localizedStyleNames = prefs_.boolValue(Preferences::localizeFontStyleNames());

    DetailTextController::Options options;
    PairingModel* model = studio->model.get();
    options.onDropFonts = [this, model](const TextLayoutModel::BlockPtr& block, const FontItemDescriptor& fonts) {
        model->setFonts(services_.source->fonts(fonts.fontIDs),
                        fonts.primaryID.empty() && !fonts.fontIDs.empty() ? fonts.fontIDs.front() : fonts.primaryID,
                        block);
    };
    options.onShowInfo = [model](TextBlockInfoDisplay display) { model->setBlockInfo(display); };
    options.onShowPairingStudio = [this](const std::shared_ptr<TextLayoutModel>& layout, QWidget*) {
        open(layout, {});
    };
    studio->text = std::make_unique<DetailTextController>(studio->textModel, studio->selection, *studio->provider,
                                                          prefs_, *studio->alerter, std::move(options));
    studio->window = std::make_unique<PairingWindow>(*studio->model, *studio->text, studio->number, prefs_);
    studio->alertWindow = studio->window.get();
    studio->window->setFontDelegate(services_.fontDelegate);
    if (services_.themes)
        studio->window->setThemeManager(services_.themes);

    // Every hook holds the studio by its pointer, which closing drops from the lists first.
    studio->model->onDuplicateStudio = [this, raw](std::shared_ptr<FontCandidates> copied,
                                                   std::shared_ptr<TextLayoutModel> layout) {
        duplicate(std::move(copied), std::move(layout), raw->window.get());
    };
    studio->window->toolbar()->layoutMenu = [raw](QWidget*) {
        // The studio has no layout buttons of its own: its menu offers the
        // primary layouts as well.
        QMenu* menu = raw->text->makeLayoutMenu(true);
        menu->addSeparator();
        menu->addAction(raw->window->printAction());
        return menu;
    };
    studio->window->onActivate = [this, raw] { activated(raw); };
    if (services_.prepareWindow)
        services_.prepareWindow(*studio->window);
    studios_.push_back(std::move(studio));
    return *raw;
}

void PairingStudio::present(Studio& studio, PairingWindow* source, bool duplicating)
{
    Studio* raw = &studio;
    studio.window->onClose = [this, raw] { close(raw); };
    if (services_.currentTheme)
        studio.window->updateTheme(services_.currentTheme());
    if (source)
        studio.window->setGeometry(source->geometry());
    studio.window->show();
    if (studio.text->view())
        studio.text->view()->setFocus();
    activated(raw);
    if (!source)
        return;
    // The cascade never pushes the new window's bottom bar off the screen.
    const QRect cascaded = windowplacer::keptInside(
        *studio.window, source->geometry().translated(PairingRules::kCascadeOffset, PairingRules::kCascadeOffset));
    const QPoint target = windowplacer::framePosition(*studio.window, cascaded);
    if (duplicating) {
        studio.window->move(source->pos());
        studio.window->animateCascade(target);
    } else {
        studio.window->move(target);
    }
}

void PairingStudio::duplicate(std::shared_ptr<FontCandidates> candidates, std::shared_ptr<TextLayoutModel> textModel,
                              PairingWindow* source)
{
    Studio& studio = makeStudio(std::move(candidates), std::move(textModel), makeProvider());
    present(studio, source, true);
}

void PairingStudio::close(Studio* studio)
{
    activation_.remove(studio);
    const auto found = std::find_if(studios_.begin(), studios_.end(),
                                    [studio](const std::unique_ptr<Studio>& open) { return open.get() == studio; });
    if (found != studios_.end())
        studios_.erase(found);
}

void PairingStudio::updateAppearance(const DisplayTheme& theme)
{
    for (const auto& studio : studios_)
        studio->window->updateTheme(theme);
}

} // namespace glyphora
