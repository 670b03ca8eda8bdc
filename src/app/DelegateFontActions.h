#pragma once
// The font lists' activation switches (a cell's or a row's activation dot)
// over the font delegate: the same command the font menu's Activate and
// Deactivate rows run, so the library's activation tags, the registered
// files and every report agree whichever control the user took.

#include "lists/FontActing.h"

#include <memory>

namespace glyphora {

class FontDelegate;

class DelegateFontActions final : public FontActing {
public:
    // The delegate is held weakly: the coordinator that owns it outlives the lists.
    explicit DelegateFontActions(std::weak_ptr<FontDelegate> delegate) : delegate_(std::move(delegate)) {}

    void setActivation(const std::vector<ManagedFont>& fonts, bool on, bool temporarily) override;
    // As the registrar of the delegate's activator tells.
    bool isProtected(const std::filesystem::path& file) const override;

private:
    std::weak_ptr<FontDelegate> delegate_;
};

} // namespace glyphora
