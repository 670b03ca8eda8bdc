#include "foundation/RemoteMetaPrefsStorage.h"

namespace glyphora {

RemoteMetaPrefsStorage::RemoteMetaPrefsStorage(std::shared_ptr<UserDefaults> defaults, std::string defaultsKey)
    : defaults_(std::move(defaults)), defaultsKey_(std::move(defaultsKey))
{
}

std::map<std::string, RemoteMetaPrefsStorage::Date> RemoteMetaPrefsStorage::load() const
{
    const auto object = defaults_->object(defaultsKey_);
    if (!object)
        return {};
    std::map<std::string, Date> dates;
    const auto* entries = object->dictionary();
    if (entries) {
        for (const auto& [name, value] : *entries) {
            const Date* date = value.date();
            if (!date) {
                entries = nullptr;
                break;
            }
            dates.emplace(name, *date);
        }
    }
    if (!entries) {
        defaults_->reportUnreadable(defaultsKey_, std::string("holds a ") + DefaultsValue::kindName(object->kind()) +
                                                      " that is not a dictionary of dates");
        return {};
    }
    return dates;
}

void RemoteMetaPrefsStorage::remove(const std::string& name)
{
    auto dates = load();
    dates.erase(name);
    dates.erase(name + ".mod");
    DefaultsValue::Dictionary entries;
    for (const auto& [key, date] : dates)
        entries.emplace(key, DefaultsValue(date));
    defaults_->set(defaultsKey_, DefaultsValue(std::move(entries)));
}

} // namespace glyphora
