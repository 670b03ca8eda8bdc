#include "ui/qt/WindowFrameStore.h"

#include "platform/defaults/UserDefaults.h"

#include <QByteArray>
#include <QWidget>

namespace glyphora::windowframes {

bool restore(QWidget& window, const UserDefaults& defaults, const std::string& key)
{
    const auto stored = defaults.object(key);
    const auto* bytes = stored ? stored->data() : nullptr;
    if (!bytes)
        return false;
    return window.restoreGeometry(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
}

void save(const QWidget& window, UserDefaults& defaults, const std::string& key)
{
    const QByteArray geometry = window.saveGeometry();
    defaults.set(key, DefaultsValue::Data(geometry.begin(), geometry.end()));
}

} // namespace glyphora::windowframes
