#include "settings/qt/SettingsRow.h"

#include "ui/base/qt/AccessibleNames.h"
#include "ui/theme/qt/LegibleColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace glyphora::Settings {

Row::Row(const std::optional<QString>& label, const std::optional<QString>& info, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(standardSpacing);
    if (label) {
        caption_ = new QLabel(*label, this);
        caption_->setTextFormat(Qt::PlainText);
        caption_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        caption_->setMinimumWidth(captionWidth);
        caption_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        // Lines the caption's text up with the text of the control beside it.
        caption_->setContentsMargins(0, 3, 0, 0);
        layout->addWidget(caption_, 0, Qt::AlignTop);
    } else {
        // An empty column of the caption's width (a spacer item would not get
        // the layout's spacing, and the control would sit 8 further left).
        auto* empty = new QWidget(this);
        empty->setFixedSize(captionWidth, 0);
        layout->addWidget(empty, 0, Qt::AlignTop);
    }
    column_ = new QWidget(this);
    column_->setFixedWidth(controlWidth);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(standardSpacing);
    layout->addWidget(column_, 0, Qt::AlignTop);
    layout->addStretch(1);
    setContent(content);
    setInfo(info);
}

void Row::setContent(QWidget* content)
{
    if (content_)
        delete content_;
    content_ = content;
    if (!content_)
        return;
    columnLayout_->insertWidget(0, content_, 0, Qt::AlignLeft);
    // The caption names the control beside it, as a screen reader reads a form.
    if (caption_)
        accessiblenames::label(*caption_, *content_);
}

void Row::setInfo(const std::optional<QString>& info)
{
    if (!info) {
        delete info_;
        info_ = nullptr;
        return;
    }
    if (!info_) {
        info_ = new QLabel(column_);
        info_->setTextFormat(Qt::PlainText);
        info_->setWordWrap(true);
        info_->setContentsMargins(0, 0, 0, standardSpacing);
        QFont small = info_->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        info_->setFont(small);
        useHintColour(*info_);
        columnLayout_->addWidget(info_);
    }
    info_->setText(*info);
}

void Row::watch(const Model& model, std::function<void()> reread)
{
    QPointer<Row> self(this);
    subscription_ = model.subscribe([self, reread] {
        if (!self || self->rereadPending_)
            return;
        self->rereadPending_ = true;
        QTimer::singleShot(0, self, [self, reread] {
            self->rereadPending_ = false;
            reread();
        });
    });
    reread();
}

} // namespace glyphora::Settings
