#pragma once
// The typed front of the user-defaults domain. Every setting is a
// Preferences::Key that carries its name and default, declared once in
// foundation/SettingsList.h. Each typed read falls back on the domain's
// lenient reading when the stored value is of another kind, and on the key's
// default when even that fails (which is reported and keeps a copy of the
// preferences file, see UserDefaults). Every write ends by
// notifying that key's subscribers, on the writing thread: a subscriber that
// touches the user interface must hop to the main queue itself.
//
//     auto& prefs = Preferences::shared();
//     int64_t size = prefs.get(Preferences::previewSize());
//     prefs.set(60, Preferences::previewSize());
//     auto subscription = prefs.notifier(Preferences::previewSize()).subscribe([](const Void&) { ... });

#include "foundation/Error.h"
#include "foundation/SimpleNotifier.h"
#include "base/defaults/DefaultsValue.h"
#include "base/defaults/UserDefaults.h"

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
    Date date(const Key<Date>& key) const;
    std::optional<Date> optionalDate(const Key<std::optional<Date>>& key) const;

    // The read above that fits the key's kind:
    //     std::int64_t size = prefs.get(Preferences::previewSize());
    template <typename T>
    T get(const Key<T>& key) const
    {
        if constexpr (std::is_same_v<T, bool>)
            return boolValue(key);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return integer(key);
        else if constexpr (std::is_same_v<T, float>)
            return floatValue(key);
        else if constexpr (std::is_same_v<T, double>)
            return doubleValue(key);
        else if constexpr (std::is_same_v<T, std::string>)
            return string(key);
        else if constexpr (std::is_same_v<T, Data>)
            return data(key);
        else if constexpr (std::is_same_v<T, Date>)
            return date(key);
        else if constexpr (std::is_same_v<T, StringArray>)
            return stringArray(key);
        else if constexpr (std::is_same_v<T, StringDictionary>)
            return stringDictionary(key);
        else if constexpr (std::is_same_v<T, std::optional<std::string>>)
            return optionalString(key);
        else if constexpr (std::is_same_v<T, std::optional<Data>>)
            return optionalData(key);
        else
            return optionalDate(key);
    }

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

    // ---- The program's settings ----
    // One accessor for each row of foundation/SettingsList.h, where each
    // setting's kind, stored name, default and meaning are declared. The key
    // is made, and its default registered, on first use.
#define GLYPHORA_SETTING(Type, accessor, storedName, ...) static const Key<Type>& accessor();
#include "foundation/SettingsList.h"

    // Every declared setting, in the order of the list.
    static const std::vector<const AnyKey*>& allKeys();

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
