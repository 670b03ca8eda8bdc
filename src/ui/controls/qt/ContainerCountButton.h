#pragma once
// A button that shows how many fonts a font list holds (the toolbar's
// Quick Collection toggle) and keeps the number current through the list's
// change notifier. A growing count draws the eye with a flash or a bounce in
// the theme's Primary colour; a shrinking one never does. When the number
// of digits changes the button's width animates to the new width (0.4 s, at
// once under reduced motion); otherwise its width stays exactly what it was,
// even when the new number is narrower in the font.
//
// Main thread only: the list delivers its changes there.

#include "library/Container.h"
#include "ui/timing/qt/Animator.h"
#include "ui/controls/qt/ColorButton.h"

#include <memory>
#include <optional>

namespace glyphora {

class ContainerCountButton : public ColorButton {
public:
    // How the next growth of the count is shown.
    class AttentionType {
    public:
        static AttentionType flashing() { return AttentionType(false); }
        static AttentionType bouncing() { return AttentionType(true); }
        // The next growth shown as `first`, later ones as `then`.
        static AttentionType once(const AttentionType& first, const AttentionType& then);

        // Whether the growth shown now bounces (else it flashes), looking
        // into the first value of `once` until a plain kind is reached.
        bool bounces() const;
        // What follows a `once` after the growth it showed; none for the plain kinds.
        std::optional<AttentionType> next() const;

    private:
        explicit AttentionType(bool bounce) : bounce_(bounce) {}
        bool bounce_ = false;
        std::shared_ptr<const std::pair<AttentionType, AttentionType>> once_;
    };

    explicit ContainerCountButton(QWidget* parent = nullptr);

    AttentionType attentionType = AttentionType::flashing();

    // Counts this list from now on (none ends the updates and keeps the last
    // number shown). The first count of a list draws no attention.
    void setContainer(std::shared_ptr<Container> container);
    const std::shared_ptr<Container>& container() const { return container_; }

    // Shows the count: no digits for 0.
    void update(std::size_t count);

    // The width the button is held at (its intrinsic width when it was first
    // updated, then animated to each new number of digits).
    int heldWidth() const { return minimumWidth(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void changed();
    void setHeldWidth(int width);

    std::shared_ptr<Container> container_;
    Notifier::SubscriptionPtr subscription_;
    std::size_t lastCount_ = 0;
    bool widthHeld_ = false;
    int intrinsicWidthAdjustment_ = 0;
    Animator widthAnimator_;
};

} // namespace glyphora
