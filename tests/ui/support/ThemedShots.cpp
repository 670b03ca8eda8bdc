#include "ThemedShots.h"

#include "qt/SaveShot.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace glyphora::testing {

void saveThemedShots(const QString& name, QSize size, const std::function<QWidget*(QWidget* host)>& make,
                     const std::function<void(QWidget* control)>& prepare)
{
    struct Look {
        const char* suffix;
        const Theme* theme;
        Qt::LayoutDirection direction;
    };
    const Look looks[] = {{"day", &Theme::day(), Qt::LeftToRight},
                          {"night", &Theme::night(), Qt::LeftToRight},
                          {"rtl", &Theme::day(), Qt::RightToLeft}};
    for (const auto& look : looks) {
        Theme::setCurrent(*look.theme);
        QWidget host;
        host.setLayoutDirection(look.direction);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, toQColor(look.theme->Base));
        palette.setColor(QPalette::WindowText, toQColor(look.theme->Label));
        palette.setColor(QPalette::ButtonText, toQColor(look.theme->Label));
        palette.setColor(QPalette::Text, toQColor(look.theme->Label));
        palette.setColor(QPalette::Base, toQColor(look.theme->TextFieldBackground));
        palette.setColor(QPalette::Button, toQColor(look.theme->Interface));
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(8, 8, 8, 8);
        QWidget* control = make(&host);
        layout->addWidget(control);
        host.resize(size);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            continue;
        if (prepare)
            prepare(control);
        saveShot(host, name + QLatin1Char('-') + QLatin1String(look.suffix));
    }
    Theme::setCurrent(Theme::day());
}

} // namespace glyphora::testing
