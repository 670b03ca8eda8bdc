#pragma once
// The typed front of the user-defaults domain. Every setting is a
// Preferences::Key that carries its name and default; each typed read falls
// back on the domain's lenient reading when the stored value is of another
// kind, and on the key's default when even that fails (which is reported and
// keeps a copy of the preferences file, see UserDefaults). Every write ends by
// notifying that key's subscribers, on the writing thread: a subscriber that
// touches the user interface must hop to the main queue itself.
//
//     auto& prefs = Preferences::shared();
//     int64_t size = prefs.integer(Preferences::previewSize());
//     prefs.set(60, Preferences::previewSize());
//     auto subscription = prefs.notifier(Preferences::previewSize()).subscribe([](const Void&) { ... });

#include "foundation/Error.h"
#include "foundation/SimpleNotifier.h"
#include "platform/defaults/DefaultsValue.h"
#include "platform/defaults/UserDefaults.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace glyphora {

namespace preferencesdetail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
} // namespace preferencesdetail

class Preferences {
public:
    using Data = DefaultsValue::Data;
    using Date = DefaultsValue::Date;
    using StringArray = std::vector<std::string>;
    using StringDictionary = std::map<std::string, std::string>;

    enum class Errors { unknownPreferenceKey, preferenceTypeMismatch };

    // The value kinds a key can have.
    enum class Kind {
        boolean,
        integer,
        floating,
        real,
        string,
        data,
        date,
        stringArray,
        stringDictionary,
        optionalString,
        optionalData,
        optionalDate,
    };

    class AnyKey {
    public:
        virtual ~AnyKey() = default;
        AnyKey(const AnyKey&) = delete;
        AnyKey& operator=(const AnyKey&) = delete;
        // The name in the user-defaults domain.
        const std::string name;
        virtual Kind kind() const = 0;

    protected:
        explicit AnyKey(std::string keyName) : name(std::move(keyName)) {}
    };

    // T is one of: bool, std::int64_t, float, double, std::string, Data, Date,
    // StringArray, StringDictionary, std::optional<std::string>, std::optional<Data>,
    // std::optional<Date>.
    template <typename T>
    class Key final : public AnyKey {
    public:
        // Registers the default with the standard domain (an absent optional
        // default registers nothing).
        Key(std::string keyName, T defaultValue);
        const T defaultVal;
        Kind kind() const override;
    };

    class Notifier;

    // A store over the given domain, with no subscribers.
    explicit Preferences(std::shared_ptr<UserDefaults> storage);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The program's store over the standard domain, created on first use.
    static Preferences& shared();
    // Tests only: the next shared() is a new store over a freshly read standard domain.
    static void resetSharedForTesting();

    const std::shared_ptr<UserDefaults>& storage() const { return storage_; }

    // Typed reads; they never fail.
    bool boolValue(const Key<bool>& key) const;
    std::int64_t integer(const Key<std::int64_t>& key) const;
    float floatValue(const Key<float>& key) const;
    double doubleValue(const Key<double>& key) const;
    std::string string(const Key<std::string>& key) const;
    std::optional<std::string> optionalString(const Key<std::optional<std::string>>& key) const;
    StringArray stringArray(const Key<StringArray>& key) const;
    StringDictionary stringDictionary(const Key<StringDictionary>& key) const;
    Data data(const Key<Data>& key) const;
    std::optional<Data> optionalData(const Key<std::optional<Data>>& key) const;

    // Stores the value (an absent optional removes the entry), then notifies
    // the key's subscribers.
    template <typename T>
    void set(const std::type_identity_t<T>& value, const Key<T>& key)
    {
        if constexpr (isOptional<T>) {
            if (!value)
                storage_->remove(key.name);
            else
                storage_->set(key.name, storedForm(*value));
        } else {
            storage_->set(key.name, storedForm(value));
        }
        notifyObservers(key);
    }

    // Sets a key of `dynamicKeys` by name, from a value of its kind or a text
    // to convert. Throws Error<Errors>: unknownPreferenceKey for a name not in
    // the list or a key of an optional or dictionary kind, preferenceTypeMismatch
    // for a value that does not convert; then nothing is stored or notified.
    void setDynamic(const DefaultsValue& value, const std::string& name);
    // The conversion that setDynamic applies for a key kind.
    static DefaultsValue dynamicValue(Kind kind, const DefaultsValue& value);
    // The keys that setDynamic accepts, in order.
    static const std::vector<const AnyKey*>& dynamicKeys();

    // The key's notifier, created on first request and kept for the store's life.
    Notifier notifier(const AnyKey& key);
    // Tells the key's subscribers (if it has a notifier) on the calling thread.
    void notifyObservers(const AnyKey& key);

    // ---- The program's settings (constants created on first use) ----
    // Start-up, logging and diagnostics
    static const Key<bool>& debug();
    static const Key<bool>& trackIssues();
    static const Key<std::optional<std::string>>& userId();
    static const Key<std::optional<std::string>>& userName();
    static const Key<std::optional<std::string>>& userMail();
    static const Key<std::int64_t>& launchCount();
    static const Key<std::int64_t>& errorCount();
    static const Key<std::optional<Date>>& errorLast();
    static const Key<std::int64_t>& lastRateRequestVersion();
    // The build number seen at the previous launch; kept by the update check.
    static const Key<std::int64_t>& version();
    static const Key<bool>& rated();
    static const Key<bool>& backgroundMode();
    static const Key<StringArray>& suppressed();
    // Where reports, feedback, pages and the update feed go. Every address
    // and credential is empty until configured: nothing is sent without them.
    // The feedback service's base address (https, ending with "/").
    static const Key<std::string>& feedbackServiceURL();
    static const Key<std::string>& feedbackToken();
    // The crash reports' host and project key.
    static const Key<std::string>& crashReportHost();
    static const Key<std::string>& crashReportKey();
    // The maker's content server (welcome page) and update server (appcast).
    static const Key<std::string>& contentServerURL();
    static const Key<std::string>& updateServerURL();
    // Whether the update feed is checked by itself at launch.
    static const Key<bool>& checkForUpdates();
    // Library and import
    static const Key<bool>& importDuplicates();
    static const Key<bool>& importHidden();
    static const Key<bool>& importSystemFonts();
    static const Key<bool>& importClassificationTags();
    // The endpoint of the remote catalogue of free fonts (https); empty: none configured.
    static const Key<std::string>& remoteCatalogueURL();
    static const Key<bool>& removeMissing();
    static const Key<bool>& localizeFontStyleNames();
    static const Key<bool>& allowMaterializingDataless();
    static const Key<bool>& hasImportedSystemCollections();
    static const Key<std::optional<std::string>>& directoryPath();
    static const Key<std::optional<std::string>>& lastBackupSaveDirectory();
    static const Key<bool>& prettyTagExport();
    // Activation and other applications
    static const Key<bool>& preferTemporaryActivation();
    static const Key<bool>& deactivateTemporaryOnQuit();
    static const Key<std::int64_t>& restoreActivations();
    static const Key<StringArray>& autoActivation();
    static const Key<StringDictionary>& customApps();
    // Window, sidebar and interface
    static const Key<std::string>& displayTheme();
    static const Key<bool>& displayInterfaceTinting();
    static const Key<std::optional<Data>>& displayForeground();
    static const Key<std::optional<Data>>& displayBackground();
    static const Key<std::int64_t>& cellActionPrimary();
    static const Key<double>& longPressDelay();
    static const Key<bool>& dragToExport();
    static const Key<std::optional<std::string>>& dragSinkTargetTag();
    static const Key<StringArray>& hiddenScrollbars();
    static const Key<bool>& gestureExpandSidebar();
    static const Key<bool>& autoExpandSidebar();
    static const Key<bool>& sidebarCollapsed();
    static const Key<float>& sidebarSize();
    static const Key<bool>& collapseSidebarLocations();
    static const Key<bool>& collapseSidebarTags();
    static const Key<StringArray>& collapsedTags();
    static const Key<StringArray>& expandedLocations();
    static const Key<StringArray>& hiddenTags();
    static const Key<bool>& rememberLastSelectedTag();
    static const Key<std::string>& lastSelectedTag();
    static const Key<std::int64_t>& restoreQuickCollection();
    // Font lists and previews
    static const Key<bool>& collapseFamilies();
    static const Key<bool>& hideMissingGlyphs();
    static const Key<StringArray>& searchOptions();
    static const Key<std::string>& ordering();
    static const Key<bool>& orderingAscending();
    static const Key<bool>& showList();
    static const Key<bool>& overviewTable();
    static const Key<Data>& overviewTableColumns();
    static const Key<bool>& overviewTableFit();
    static const Key<std::int64_t>& displayOptions();
    static const Key<std::string>& previewAlignment();
    static const Key<std::int64_t>& previewTracking();
    static const Key<std::int64_t>& previewSize();
    static const Key<std::int64_t>& previewSizeMin();
    static const Key<std::int64_t>& previewSizeMax();
    static const Key<std::string>& previewText();
    static const Key<StringArray>& favoritePreviews();
    // Detail pane, panels and pairing
    static const Key<bool>& targetFamilyInDetail();
    static const Key<std::int64_t>& preferredDetailContentView();
    static const Key<std::int64_t>& lastDetailView();
    static const Key<std::int64_t>& lastDetailContentView();
    static const Key<std::string>& lastDetailTextLayout();
    static const Key<std::int64_t>& detailTextWidth();
    static const Key<std::int64_t>& previewSizeDetailFamily();
    static const Key<std::int64_t>& previewSizeDetailCharacters();
    static const Key<std::int64_t>& detailCharacterOrder();
    static const Key<bool>& variationsPreviewOnHover();
    static const Key<bool>& variationsShowHiddenAxis();
    static const Key<Data>& detailListStyleColumns();
    static const Key<bool>& detailListStyleTableFit();
    static const Key<bool>& detailListStyleTableGrouping();
    static const Key<std::string>& pairingStudioLayout();
    static const Key<std::int64_t>& pairingStudioSidebarSize();

private:
    template <typename T>
    static constexpr bool isOptional = preferencesdetail::IsOptional<T>::value;

    static DefaultsValue storedForm(bool value) { return DefaultsValue(value); }
    static DefaultsValue storedForm(std::int64_t value) { return DefaultsValue(value); }
    static DefaultsValue storedForm(float value) { return DefaultsValue(static_cast<double>(value)); }
    static DefaultsValue storedForm(double value) { return DefaultsValue(value); }
    static DefaultsValue storedForm(const std::string& value) { return DefaultsValue(value); }
    static DefaultsValue storedForm(const Data& value) { return DefaultsValue(value); }
    static DefaultsValue storedForm(const Date& value) { return DefaultsValue(value); }
    static DefaultsValue storedForm(const StringArray& value);
    static DefaultsValue storedForm(const StringDictionary& value);

    template <typename T, typename Reading>
    T read(const AnyKey& key, const T& fallback, Reading reading, const char* kindName) const;

    std::shared_ptr<UserDefaults> storage_;
    std::mutex subscribersMutex_;
    std::map<std::string, SimpleNotifier<Void>> subscribers_;
};

// A key's observer list. Subscribing is safe from any thread; keep the
// subscription for as long as you want to hear about changes.
class Preferences::Notifier {
public:
    [[nodiscard]] SimpleNotifier<Void>::SubscriptionPtr subscribe(Subscription<Void>::Handler callback) const;
    const std::string& name() const { return name_; }

private:
    friend class Preferences;
    Notifier(Preferences& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}
    Preferences* owner_;
    std::string name_;
};

} // namespace glyphora
