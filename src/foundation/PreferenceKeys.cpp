// The accessors of the settings declared in foundation/SettingsList.h.

#include "foundation/Preferences.h"

namespace glyphora {

namespace {
using Data = Preferences::Data;
using Date = Preferences::Date;
using StringArray = Preferences::StringArray;
using StringDictionary = Preferences::StringDictionary;
} // namespace

#define GLYPHORA_SETTING(Type, accessor, storedName, ...)                      \
    const Preferences::Key<Type>& Preferences::accessor()                      \
    {                                                                          \
        static const Key<Type> key(storedName, Type(__VA_ARGS__));             \
        return key;                                                            \
    }
#include "foundation/SettingsList.h"

const std::vector<const Preferences::AnyKey*>& Preferences::allKeys()
{
    static const std::vector<const AnyKey*> keys = {
#define GLYPHORA_SETTING(Type, accessor, storedName, ...) &accessor(),
#include "foundation/SettingsList.h"
    };
    return keys;
}

} // namespace glyphora
