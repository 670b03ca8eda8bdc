#pragma once
// A pop-up list whose items carry integer tags; choosing an item hands its
// tag to the proxy, which stores it wherever the setting lives. Without a
// proxy a choice changes nothing. Main thread only.

#include "ui/base/Proxy.h"

#include <QComboBox>

#include <cstdint>
#include <memory>

namespace glyphora {

class Dropdown : public QComboBox {
    Q_OBJECT
public:
    explicit Dropdown(QWidget* parent = nullptr);

    void addItem(const QString& title, std::int64_t tag);
    // The item's tag; none for an index without an item and for a separator.
    std::optional<std::int64_t> tag(int index) const;

    // Sets the proxy and selects the item tagged with its current value (the
    // selection stays when no item has that tag).
    void setProxy(std::shared_ptr<Proxy<std::int64_t>> proxy);
    const std::shared_ptr<Proxy<std::int64_t>>& proxy() const { return proxy_; }

private:
    void onChange(int index);

    std::shared_ptr<Proxy<std::int64_t>> proxy_;
};

} // namespace glyphora
