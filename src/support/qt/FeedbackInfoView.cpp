#include "support/qt/FeedbackInfoView.h"


#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace glyphora {

FeedbackInfoView::FeedbackInfoView(QWidget* parent)
    : QWidget(parent), switcher_(new QTabBar(this)), content_(new QPlainTextEdit(this))
{
    switcher_->setExpanding(false);
    switcher_->setDrawBase(false);
    content_->setReadOnly(true);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = content_->font();
    font.setPointSizeF(std::max(8.0, font.pointSizeF() - 2));
    content_->setFont(font);
    content_->document()->setDocumentMargin(12);
    content_->setFixedSize(400, 500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(switcher_, 0, Qt::AlignHCenter);
    layout->addWidget(content_);
    QObject::connect(switcher_, &QTabBar::currentChanged, this, [this](int index) { switchContent(index); });
}

void FeedbackInfoView::show(std::vector<ProfileSegment> info)
{
    info_ = std::move(info);
    const QSignalBlocker blocker(switcher_);
    while (switcher_->count() > 0)
        switcher_->removeTab(0);
    for (const auto& segment : info_)
        switcher_->addTab(QString::fromStdString(segment.title));
    switcher_->setCurrentIndex(info_.empty() ? -1 : 0);
    switchContent(info_.empty() ? -1 : 0);
}

void FeedbackInfoView::switchContent(int index)
{
    if (index < 0 || std::size_t(index) >= info_.size()) {
        content_->clear();
        return;
    }
    content_->setPlainText(QString::fromStdString(info_[std::size_t(index)].text));
}

} // namespace glyphora
