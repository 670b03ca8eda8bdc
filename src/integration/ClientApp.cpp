#include "integration/ClientApp.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace glyphora {

namespace {

struct ClientAppEntry {
    ClientApp app;
    const char* name;
    std::vector<const char*> identifiers;
};

const std::vector<ClientAppEntry>& clientAppTable()
{
    static const std::vector<ClientAppEntry> table = {
        {ClientApp::System, "System", {}},
        {ClientApp::Glyphora, "Glyphora", {}},
        {ClientApp::InDesign, "InDesign", {"com.adobe.InDesign"}},
        {ClientApp::Photoshop, "Photoshop", {"com.adobe.Photoshop"}},
        {ClientApp::Illustrator, "Illustrator", {"com.adobe.illustrator", "com.adobe.illustratorBeta"}},
        {ClientApp::AfterEffects, "AfterEffects", {"com.adobe.AfterEffects", "com.adobe.AfterEffects.application"}},
        {ClientApp::InCopy, "InCopy", {"com.adobe.InCopy"}},
        {ClientApp::Word, "Word", {"com.microsoft.Word"}},
        {ClientApp::Excel, "Excel", {"com.microsoft.Excel"}},
        {ClientApp::PowerPoint, "PowerPoint", {"com.microsoft.Powerpoint"}},
        {ClientApp::Sketch, "Sketch", {"com.bohemiancoding.sketch3", "com.bohemiancoding.sketch3.beta"}},
        {ClientApp::OmniGraffle, "OmniGraffle", {"com.omnigroup.OmniGraffle7"}},
        {ClientApp::QuarkXPress, "QuarkXPress", {"com.quark.QuarkXPress", "com.quark.quarkxpress.infinity"}},
        {ClientApp::AffinityStudio, "AffinityStudio", {"com.canva.affinity"}},
        {ClientApp::AffinityDesigner, "AffinityDesigner",
         {"com.seriflabs.affinitydesigner", "com.seriflabs.affinitydesigner2", "com.seriflabs.affinitydesigner.beta",
          "com.seriflabs.affinitydesigner2.beta"}},
        {ClientApp::AffinityPhoto, "AffinityPhoto",
         {"com.seriflabs.affinityphoto", "com.seriflabs.affinityphoto2", "com.seriflabs.affinityphoto.beta",
          "com.seriflabs.affinityphoto2.beta"}},
        {ClientApp::AffinityPublisher, "AffinityPublisher",
         {"com.seriflabs.affinitypublisher", "com.seriflabs.affinitypublisher2",
          "com.seriflabs.affinitypublisher.beta", "com.seriflabs.affinitypublisher2.beta"}},
        {ClientApp::Amadine, "Amadine", {"com.belightsoft.Amadine"}},
        {ClientApp::ArtText, "ArtText", {"com.belightsoft.ArtText4"}},
        {ClientApp::Letters, "Letters", {"com.belightsoft.Letters"}},
        {ClientApp::SwiftPublisher, "SwiftPublisher", {"com.belightsoft.SwiftPublisher5"}},
        {ClientApp::ArtstudioPro, "ArtstudioPro", {"com.luckyclan.artstudio2.mac"}},
        {ClientApp::MindNode, "MindNode",
         {"com.ideasoncanvas.mindnode.macos", "com.ideasoncanvas.mindnode.macos-setapp"}},
        {ClientApp::PixelmatorPro, "PixelmatorPro", {"com.pixelmatorteam.pixelmator.x"}},
        {ClientApp::TextEdit, "TextEdit", {"com.apple.TextEdit"}},
        {ClientApp::Notes, "Notes", {"com.apple.Notes"}},
    };
    return table;
}

const std::array<ClientApp, 26>& clientAppList()
{
    static const std::array<ClientApp, 26> list = [] {
        std::array<ClientApp, 26> apps{};
        for (std::size_t i = 0; i < apps.size(); ++i)
            apps[i] = clientAppTable()[i].app;
        return apps;
    }();
    return list;
}

std::map<std::string, ClientApp> buildIdentifierTable(const Preferences::StringDictionary& customApps)
{
    std::map<std::string, ClientApp> table;
    for (const auto app : allClientApps())
        for (const auto& identifier : identifiers(app))
            table[identifier] = app;
    for (const auto& [identifier, name] : customApps)
        if (auto app = clientApp(name))
            table[identifier] = *app;
    return table;
}

} // namespace

std::span<const ClientApp> allClientApps()
{
    return clientAppList();
}

std::string rawValue(ClientApp app)
{
    return clientAppTable()[static_cast<std::size_t>(app)].name;
}

std::optional<ClientApp> clientApp(std::string_view rawValue)
{
    for (const auto& entry : clientAppTable())
        if (rawValue == entry.name)
            return entry.app;
    return std::nullopt;
}

std::string ownIdentifier()
{
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.filename().empty())
        return "glyphora";
    return exe.filename().string();
}

std::vector<std::string> identifiers(ClientApp app)
{
    if (app == ClientApp::Glyphora)
        return {ownIdentifier()};
    const auto& entry = clientAppTable()[static_cast<std::size_t>(app)];
    return {entry.identifiers.begin(), entry.identifiers.end()};
}

std::optional<ClientApp> clientAppForIdentifier(const std::string& identifier, const Preferences::StringDictionary& customApps)
{
    const auto table = buildIdentifierTable(customApps);
    if (auto found = table.find(identifier); found != table.end())
        return found->second;
    return std::nullopt;
}

std::optional<ClientApp> clientAppForIdentifier(const std::string& identifier)
{
    static const std::map<std::string, ClientApp> table =
        buildIdentifierTable(Preferences::shared().stringDictionary(Preferences::customApps()));
    if (auto found = table.find(identifier); found != table.end())
        return found->second;
    return std::nullopt;
}

bool isScriptBacked(ClientApp app)
{
    return app == ClientApp::InDesign || app == ClientApp::Illustrator || app == ClientApp::InCopy
        || app == ClientApp::QuarkXPress;
}

std::vector<ClientApp> AutoActivationStorage::enabledApps() const
{
    std::vector<ClientApp> apps;
    for (const auto& name : prefs_->stringArray(Preferences::autoActivation()))
        if (auto app = clientApp(name))
            apps.push_back(*app);
    return apps;
}

void AutoActivationStorage::setEnabledApps(const std::vector<ClientApp>& apps) const
{
    Preferences::StringArray names;
    for (const auto app : apps)
        names.push_back(rawValue(app));
    prefs_->set(names, Preferences::autoActivation());
}

void AutoActivationStorage::add(const std::vector<ClientApp>& apps) const
{
    for (const auto app : apps) {
        auto names = prefs_->stringArray(Preferences::autoActivation());
        const auto name = rawValue(app);
        if (std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        prefs_->set(names, Preferences::autoActivation());
    }
}

void AutoActivationStorage::remove(const std::vector<ClientApp>& apps) const
{
    for (const auto app : apps) {
        auto names = prefs_->stringArray(Preferences::autoActivation());
        std::erase(names, rawValue(app));
        prefs_->set(names, Preferences::autoActivation());
    }
}

} // namespace glyphora
