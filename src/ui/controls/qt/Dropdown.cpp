#include "ui/controls/qt/Dropdown.h"

namespace glyphora {

Dropdown::Dropdown(QWidget* parent) : QComboBox(parent)
{
    // Only the user's choices: selecting in code does not write.
    connect(this, &QComboBox::activated, this, [this](int index) { onChange(index); });
}

void Dropdown::addItem(const QString& title, std::int64_t tag)
{
    QComboBox::addItem(title, QVariant::fromValue<qlonglong>(tag));
}

std::optional<std::int64_t> Dropdown::tag(int index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    // A separator is an item without a tag.
    const QVariant data = itemData(index);
    if (!data.isValid())
        return std::nullopt;
    return data.toLongLong();
}

void Dropdown::setProxy(std::shared_ptr<Proxy<std::int64_t>> proxy)
{
    proxy_ = std::move(proxy);
    if (!proxy_)
        return;
    const int index = findData(QVariant::fromValue<qlonglong>(proxy_->get()));
    if (index >= 0)
        setCurrentIndex(index);
}

void Dropdown::onChange(int index)
{
    const std::optional<std::int64_t> chosen = tag(index);
    if (chosen && proxy_)
        proxy_->set(*chosen);
}

} // namespace glyphora
