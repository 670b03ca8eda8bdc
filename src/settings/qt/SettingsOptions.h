#pragma once
// A choice row: a pop-up menu of the options, a separator between groups,
// bound to a value. The menu shows the first option whose value equals the
// binding's (none selected when none does); choosing an item writes exactly
// its value; the row shows the chosen option's info under the menu. The
// menu's accessible name is the row's label, or "Option". The menu is the
// kit's dropdown: its items are tagged with their option's place in the
// groups, and its proxy turns the chosen tag into that option's value.
// Main thread only.

#include "settings/SettingsBinding.h"
#include "settings/SettingsOption.h"
#include "settings/qt/SettingsRow.h"
#include "ui/controls/qt/Dropdown.h"

#include <memory>

namespace glyphora::Settings {

template <typename T>
class Options final : public Row {
public:
    Options(const std::optional<QString>& label, OptionGroups<T> options, Binding<T> selection, const Model& model,
            QWidget* parent = nullptr)
        : Row(label, std::nullopt, nullptr, parent), options_(std::move(options)), binding_(std::move(selection))
    {
        combo_ = new Dropdown;
        combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        int flat = 0;
        for (std::size_t group = 0; group < options_.size(); ++group) {
            if (group > 0)
                combo_->insertSeparator(combo_->count());
            for (const auto& option : options_[group])
                combo_->addItem(QString::fromStdString(option.title), flat++);
        }
        setContent(combo_);
        combo_->setProxy(std::make_shared<Proxy<std::int64_t>>([this] { return selectedFlatIndex(); },
                                                               [this](std::int64_t tag) {
                                                                   if (const Option<T>* option = optionAt(tag))
                                                                       binding_.set(option->value);
                                                               }));
        watch(model, [this] { reread(); });
    }

    Dropdown* comboBox() const { return combo_; }

private:
    const Option<T>* optionAt(std::int64_t flatIndex) const
    {
        if (flatIndex < 0)
            return nullptr;
        for (const auto& group : options_) {
            if (flatIndex < static_cast<std::int64_t>(group.size()))
                return &group[static_cast<std::size_t>(flatIndex)];
            flatIndex -= static_cast<std::int64_t>(group.size());
        }
        return nullptr;
    }

    // The place in the groups of the option the binding holds; -1 for none.
    std::int64_t selectedFlatIndex() const
    {
        const Option<T>* selected = selectedOption(options_, binding_.get());
        std::int64_t flat = 0;
        for (const auto& group : options_)
            for (const auto& option : group) {
                if (&option == selected)
                    return flat;
                ++flat;
            }
        return -1;
    }

    void reread()
    {
        const T value = binding_.get();
        const Option<T>* selected = selectedOption(options_, value);
        int index = -1;
        for (int item = 0, flat = 0; item < combo_->count(); ++item) {
            if (!combo_->itemData(item).isValid())
                continue;
            if (selected && optionAt(flat) == selected)
                index = item;
            ++flat;
        }
        combo_->setCurrentIndex(index);
        const auto info = selected ? selected->info : std::nullopt;
        setInfo(info ? std::optional<QString>(QString::fromStdString(*info)) : std::nullopt);
    }

    OptionGroups<T> options_;
    Binding<T> binding_;
    Dropdown* combo_ = nullptr;
};

} // namespace glyphora::Settings
