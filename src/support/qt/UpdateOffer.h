#pragma once
// The offer of a newer build: a dialog naming its version with a button
// that opens its release page in the browser. Nothing is downloaded or run.

#include "support/Updates.h"

#include <QMessageBox>

#include <functional>
#include <string>

namespace glyphora {

class UpdateOffer final : public QMessageBox {
public:
    // `open` opens the release page; the desktop's browser by default.
    explicit UpdateOffer(const AppcastItem& item, std::function<void(const std::string&)> open = nullptr,
                         QWidget* parent = nullptr);

    QAbstractButton* releasePageButton() const { return releasePage_; }

private:
    QAbstractButton* releasePage_ = nullptr;
};

} // namespace glyphora
