#include "foundation/Preferences.h"

#include "base/defaults/Base64.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace glyphora {

namespace {

template <typename T>
struct KindOf;
template <> struct KindOf<bool> { static constexpr auto value = Preferences::Kind::boolean; };
template <> struct KindOf<std::int64_t> { static constexpr auto value = Preferences::Kind::integer; };
template <> struct KindOf<float> { static constexpr auto value = Preferences::Kind::floating; };
template <> struct KindOf<double> { static constexpr auto value = Preferences::Kind::real; };
template <> struct KindOf<std::string> { static constexpr auto value = Preferences::Kind::string; };
template <> struct KindOf<Preferences::Data> { static constexpr auto value = Preferences::Kind::data; };
template <> struct KindOf<Preferences::Date> { static constexpr auto value = Preferences::Kind::date; };
template <> struct KindOf<Preferences::StringArray> { static constexpr auto value = Preferences::Kind::stringArray; };
template <> struct KindOf<Preferences::StringDictionary> { static constexpr auto value = Preferences::Kind::stringDictionary; };
template <> struct KindOf<std::optional<std::string>> { static constexpr auto value = Preferences::Kind::optionalString; };
template <> struct KindOf<std::optional<Preferences::Data>> { static constexpr auto value = Preferences::Kind::optionalData; };
template <> struct KindOf<std::optional<Preferences::Date>> { static constexpr auto value = Preferences::Kind::optionalDate; };

DefaultsValue registeredForm(bool value) { return DefaultsValue(value); }
DefaultsValue registeredForm(std::int64_t value) { return DefaultsValue(value); }
DefaultsValue registeredForm(float value) { return DefaultsValue(static_cast<double>(value)); }
DefaultsValue registeredForm(double value) { return DefaultsValue(value); }
DefaultsValue registeredForm(const std::string& value) { return DefaultsValue(value); }
DefaultsValue registeredForm(const Preferences::Data& value) { return DefaultsValue(value); }
DefaultsValue registeredForm(const Preferences::Date& value) { return DefaultsValue(value); }
DefaultsValue registeredForm(const Preferences::StringArray& value)
{
    DefaultsValue::Array elements(value.begin(), value.end());
    return DefaultsValue(std::move(elements));
}
DefaultsValue registeredForm(const Preferences::StringDictionary& value)
{
    DefaultsValue::Dictionary entries;
    for (const auto& [key, text] : value)
        entries.emplace(key, DefaultsValue(text));
    return DefaultsValue(std::move(entries));
}

locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

[[noreturn]] void mismatch(const std::string& why)
{
    raise(Preferences::Errors::preferenceTypeMismatch, why);
}

// An optional "+" or "-", then one or more ASCII digits, nothing else, within 64 bits.
std::int64_t parseInteger(const std::string& text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty())
        mismatch("not an integer: \"" + text + "\"");
    for (char c : digits)
        if (c < '0' || c > '9')
            mismatch("not an integer: \"" + text + "\"");
    // from_chars takes "-" but not "+".
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    std::int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        mismatch("integer out of range: \"" + text + "\"");
    return value;
}

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The whole text as the C library reads a number in the "C" locale; empty
// texts, leading white space or NUL and anything left over fail.
template <typename T>
T parseReal(const std::string& text)
{
    if (text.empty() || isCSpace(text.front()) || text.front() == '\0')
        mismatch("not a number: \"" + text + "\"");
    char* end = nullptr;
    T value;
    if constexpr (std::is_same_v<T, float>)
        value = strtof_l(text.c_str(), &end, cLocale());
    else
        value = strtod_l(text.c_str(), &end, cLocale());
    if (end != text.c_str() + text.size())
        mismatch("not a number: \"" + text + "\"");
    return value;
}

} // namespace

// ---- Keys ----

template <typename T>
Preferences::Key<T>::Key(std::string keyName, T defaultValue) : AnyKey(std::move(keyName)), defaultVal(std::move(defaultValue))
{
    if constexpr (isOptional<T>) {
        if (defaultVal)
            UserDefaults::standard()->registerDefaults({{name, registeredForm(*defaultVal)}});
    } else {
        UserDefaults::standard()->registerDefaults({{name, registeredForm(defaultVal)}});
    }
}

template <typename T>
Preferences::Kind Preferences::Key<T>::kind() const
{
    return KindOf<T>::value;
}

template class Preferences::Key<bool>;
template class Preferences::Key<std::int64_t>;
template class Preferences::Key<float>;
template class Preferences::Key<double>;
template class Preferences::Key<std::string>;
template class Preferences::Key<Preferences::Data>;
template class Preferences::Key<Preferences::Date>;
template class Preferences::Key<Preferences::StringArray>;
template class Preferences::Key<Preferences::StringDictionary>;
template class Preferences::Key<std::optional<std::string>>;
template class Preferences::Key<std::optional<Preferences::Data>>;
template class Preferences::Key<std::optional<Preferences::Date>>;

// ---- The store ----

namespace {
std::mutex sharedMutex;
Preferences* sharedInstance = nullptr;
// Never destroyed, not even at exit (other threads may still read settings);
// stores replaced by a test reset stay too, as references to them may remain.
auto* retiredInstances = new std::vector<std::unique_ptr<Preferences>>;
} // namespace

Preferences::Preferences(std::shared_ptr<UserDefaults> storage) : storage_(std::move(storage)) {}

Preferences& Preferences::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance) {
        retiredInstances->push_back(std::make_unique<Preferences>(UserDefaults::standard()));
        sharedInstance = retiredInstances->back().get();
    }
    return *sharedInstance;
}

void Preferences::resetSharedForTesting()
{
    std::lock_guard lock(sharedMutex);
    UserDefaults::resetStandardForTesting();
    sharedInstance = nullptr;
}

DefaultsValue Preferences::storedForm(const StringArray& value) { return registeredForm(value); }
DefaultsValue Preferences::storedForm(const StringDictionary& value) { return registeredForm(value); }

template <typename T, typename Reading>
T Preferences::read(const AnyKey& key, const T& fallback, Reading reading, const char* kindName) const
{
    const auto object = storage_->object(key.name);
    if (!object)
        return fallback;
    if (auto value = reading(*object))
        return std::move(*value);
    storage_->reportUnreadable(key.name, std::string("holds a ") + DefaultsValue::kindName(object->kind()) +
                                             ", which cannot be read as " + kindName);
    return fallback;
}

bool Preferences::boolValue(const Key<bool>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.boolReading(); }, "a boolean");
}

std::int64_t Preferences::integer(const Key<std::int64_t>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.integerReading(); }, "an integer");
}

float Preferences::floatValue(const Key<float>& key) const
{
    return read(
        key, key.defaultVal,
        [](const DefaultsValue& v) -> std::optional<float> {
            if (auto real = v.realReading())
                return static_cast<float>(*real);
            return std::nullopt;
        },
        "a number");
}

double Preferences::doubleValue(const Key<double>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.realReading(); }, "a number");
}

std::string Preferences::string(const Key<std::string>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.stringReading(); }, "a text");
}

std::optional<std::string> Preferences::optionalString(const Key<std::optional<std::string>>& key) const
{
    return read(
        key, key.defaultVal,
        [](const DefaultsValue& v) -> std::optional<std::optional<std::string>> {
            if (auto text = v.stringReading())
                return text;
            return std::nullopt;
        },
        "a text");
}

Preferences::StringArray Preferences::stringArray(const Key<StringArray>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.stringArrayReading(); },
                "a list of texts");
}

Preferences::StringDictionary Preferences::stringDictionary(const Key<StringDictionary>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.stringDictionaryReading(); },
                "a dictionary of texts");
}

Preferences::Data Preferences::data(const Key<Data>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.dataReading(); }, "data");
}

std::optional<Preferences::Data> Preferences::optionalData(const Key<std::optional<Data>>& key) const
{
    return read(
        key, key.defaultVal,
        [](const DefaultsValue& v) -> std::optional<std::optional<Data>> {
            if (auto bytes = v.dataReading())
                return bytes;
            return std::nullopt;
        },
        "data");
}

Preferences::Date Preferences::date(const Key<Date>& key) const
{
    return read(key, key.defaultVal, [](const DefaultsValue& v) { return v.dateReading(); }, "a date");
}

std::optional<Preferences::Date> Preferences::optionalDate(const Key<std::optional<Date>>& key) const
{
    return read(
        key, key.defaultVal,
        [](const DefaultsValue& v) -> std::optional<std::optional<Date>> {
            if (auto when = v.dateReading())
                return when;
            return std::nullopt;
        },
        "a date");
}

// ---- Observers ----

Preferences::Notifier Preferences::notifier(const AnyKey& key)
{
    std::lock_guard lock(subscribersMutex_);
    subscribers_.try_emplace(key.name);
    return Notifier(*this, key.name);
}

SimpleNotifier<Void>::SubscriptionPtr Preferences::Notifier::subscribe(Subscription<Void>::Handler callback) const
{
    std::lock_guard lock(owner_->subscribersMutex_);
    return owner_->subscribers_[name_].subscribe(std::move(callback));
}

void Preferences::notifyObservers(const AnyKey& key)
{
    SimpleNotifier<Void> snapshot;
    {
        std::lock_guard lock(subscribersMutex_);
        const auto it = subscribers_.find(key.name);
        if (it == subscribers_.end())
            return;
        snapshot = it->second;
    }
    // Outside the lock, so that a handler may read, write or subscribe.
    snapshot.notify(Void{});
}

// ---- Setting by name ----

DefaultsValue Preferences::dynamicValue(Kind kind, const DefaultsValue& value)
{
    const std::string* text = value.string();
    switch (kind) {
    case Kind::boolean:
        if (value.boolean())
            return value;
        if (text && *text == "true")
            return DefaultsValue(true);
        if (text && *text == "false")
            return DefaultsValue(false);
        mismatch("not \"true\" or \"false\"");
    case Kind::string:
        if (text)
            return value;
        mismatch("not a text");
    case Kind::integer:
        if (value.integer())
            return value;
        if (text)
            return DefaultsValue(parseInteger(*text));
        mismatch("not an integer");
    case Kind::floating:
        if (const double* real = value.real())
            return DefaultsValue(static_cast<double>(static_cast<float>(*real)));
        if (text)
            return DefaultsValue(static_cast<double>(parseReal<float>(*text)));
        mismatch("not a number");
    case Kind::real:
        if (value.real())
            return value;
        if (text)
            return DefaultsValue(parseReal<double>(*text));
        mismatch("not a number");
    case Kind::data:
        if (value.data())
            return value;
        if (text) {
            if (auto bytes = base64::decode(*text))
                return DefaultsValue(std::move(*bytes));
            mismatch("not Base64");
        }
        mismatch("not data");
    case Kind::date:
        if (value.date())
            return value;
        if (text) {
            const double seconds = parseReal<double>(*text);
            // Beyond about ±285 years around 1970 the clock cannot hold the date.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e9)
                mismatch("date out of range: \"" + *text + "\"");
            return DefaultsValue(Date(std::chrono::microseconds(std::llround(seconds * 1e6))));
        }
        mismatch("not a date");
    case Kind::stringArray:
        if (value.stringArrayReading())
            return value;
        if (text) {
            DefaultsValue::Array pieces;
            size_t start = 0;
            while (start <= text->size()) {
                const size_t comma = text->find(',', start);
                const size_t end = comma == std::string::npos ? text->size() : comma;
                if (end > start)
                    pieces.emplace_back(text->substr(start, end - start));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
            return DefaultsValue(std::move(pieces));
        }
        mismatch("not a list of texts");
    case Kind::stringDictionary:
    case Kind::optionalString:
    case Kind::optionalData:
    case Kind::optionalDate:
        break;
    }
    raise(Errors::unknownPreferenceKey, "a key of this kind cannot be set by name");
}

void Preferences::setDynamic(const DefaultsValue& value, const std::string& name)
{
    const auto& keys = dynamicKeys();
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const AnyKey* key) { return key->name == name; });
    if (it == keys.end())
        raise(Errors::unknownPreferenceKey, "no preference \"" + name + "\" can be set by name");
    const AnyKey& key = **it;
    storage_->set(key.name, dynamicValue(key.kind(), value));
    notifyObservers(key);
}

const std::vector<const Preferences::AnyKey*>& Preferences::dynamicKeys()
{
    static const std::vector<const AnyKey*> keys = {
#define GLYPHORA_SETTABLE_BY_NAME(accessor) &accessor(),
#include "foundation/SettingsList.h"
    };
    return keys;
}

} // namespace glyphora
