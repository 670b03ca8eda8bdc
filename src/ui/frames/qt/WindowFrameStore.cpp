#include "ui/frames/qt/WindowFrameStore.h"

#include "base/defaults/UserDefaults.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QByteArray>
#include <QEvent>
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

namespace glyphora {

FrameAutosave::FrameAutosave(QWidget& window, Defaults defaults, std::string key)
    : QObject(&window), window_(window), defaults_(std::move(defaults)), key_(std::move(key))
{
    window.installEventFilter(this);
}

void FrameAutosave::place()
{
    if (placed_) {
        if (!window_.isVisible())
            windowplacer::place(window_, false);
        return;
    }
    placed_ = true;
    const bool restored = windowframes::restore(window_, defaults_(), key_);
    windowplacer::place(window_, !restored);
}

bool FrameAutosave::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && placed_ && !paused_ && window_.isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Close: windowframes::save(window_, defaults_(), key_); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
