#include "preview/qt/TextBlockPopover.h"

#include "ui/qt/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHideEvent>
#include <QUndoStack>

#include <map>

namespace glyphora {

namespace {

double* fieldOf(TextBlock& block, const QString& field)
{
    if (field == "size")
        return &block.size;
    if (field == "lineHeight")
        return &block.lineHeight;
    if (field == "tracking")
        return &block.tracking;
    if (field == "paragraphSpacing")
        return &block.paragraphSpacing;
    if (field == "firstLineIndent")
        return &block.firstLineIndent;
    return nullptr;
}

// One changed value, undoable.
class SetValueCommand : public QUndoCommand {
public:
    SetValueCommand(TextBlockEditing& editing, QString field, double before, double after)
        : editing_(editing), field_(std::move(field)), before_(before), after_(after)
    {
    }
    void redo() override { apply(after_); }
    void undo() override { apply(before_); }

private:
    void apply(double value)
    {
        const QString field = field_;
        editing_.edit([&](TextBlock& block) {
            if (field == "columns")
                block.columns = static_cast<std::int64_t>(value);
            else if (field == "lineBreak")
                block.lineBreak = value == 0 ? TextBlock::LineBreak::wrap : TextBlock::LineBreak::clip;
            else if (field == "align")
                block.align = allAlignments().at(static_cast<std::size_t>(value));
            else if (double* target = fieldOf(block, field))
                *target = value;
        });
    }
    TextBlockEditing& editing_;
    QString field_;
    double before_, after_;
};

double currentValue(const TextBlock& block, const QString& field)
{
    if (field == "columns")
        return static_cast<double>(block.columns);
    if (field == "lineBreak")
        return block.lineBreak == TextBlock::LineBreak::wrap ? 0 : 1;
    if (field == "align")
        return static_cast<double>(static_cast<int>(block.align));
    TextBlock copy = block;
    const double* value = fieldOf(copy, field);
    return value ? *value : 0;
}

} // namespace

TextBlockPopover::TextBlockPopover(std::unique_ptr<TextBlockEditing> editing, QWidget* parent,
                                   TextBlockModel::FontMetrics metrics)
    : ScopedUndoPopover(parent), editing_(std::move(editing)), metrics_(metrics)
{
    auto* form = new QFormLayout(this);
    struct Row {
        const char* field;
        const char* key;
        const char* english;
        double minimum, maximum, step;
        int decimals;
    };
    const Row rows[] = {
        {"size", "detail.text.block.size", "Size", 8, 600, 1, 1},
        {"lineHeight", "detail.text.block.lineHeight", "Line Height", 0.1, 3, 0.05, 2},
        {"tracking", "detail.text.block.tracking", "Tracking", -10, 50, 0.5, 1},
        {"paragraphSpacing", "detail.text.block.spacing", "Paragraph Spacing", 0, 100, 1, 1},
        {"firstLineIndent", "detail.text.block.indent", "First-Line Indent", 0, 100, 1, 1},
        {"columns", "detail.text.block.columns", "Columns", 1, 3, 1, 0},
    };
    for (const Row& row : rows) {
        auto* spin = new QDoubleSpinBox(this);
        spin->setObjectName(row.field);
        spin->setRange(row.minimum, row.maximum);
        spin->setSingleStep(row.step);
        spin->setDecimals(row.decimals);
        spin->setValue(currentValue(editing_->block(), row.field));
        const QString field = row.field;
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, field](double value) { setValue(field, value); });
        form->addRow(uiText(row.key, row.english, "Text block setting in its popover"), spin);
    }
    auto* align = new QComboBox(this);
    align->setObjectName("align");
    for (auto alignment : allAlignments())
        align->addItem(QString::fromStdString(alignmentTitle(alignment)));
    align->setCurrentIndex(static_cast<int>(editing_->block().align));
    connect(align, &QComboBox::currentIndexChanged, this, [this](int index) { setValue("align", index); });
    form->addRow(uiText("detail.text.block.align", "Alignment", "Text block setting in its popover"), align);

    lineHeightLabel_ = new QLabel(this);
    lineHeightLabel_->setObjectName("lineHeightPoints");
    lineHeightLabel_->setTextFormat(Qt::PlainText);
    form->addRow(uiText("detail.text.lineHeight.points", "Line Height (pt)", "Text block line height in points"),
                 lineHeightLabel_);
    auto* wrap = new QCheckBox(uiText("detail.text.lineBreak", "Wrap Lines", "text block wrap lines toggle"), this);
    wrap->setObjectName("lineBreak");
    wrap->setChecked(editing_->block().lineBreak == TextBlock::LineBreak::wrap);
    connect(wrap, &QCheckBox::toggled, this, [this](bool on) { setValue("lineBreak", on ? 0 : 1); });
    form->addRow(wrap);
    // The block's text, plain, with the editor's own undo history.
    auto* content = new QPlainTextEdit(this);
    content->setObjectName("content");
    content->setFixedHeight(200);
    content->setPlainText(QString::fromStdString(editing_->block().content));
    content->document()->clearUndoRedoStacks();
    connect(content, &QPlainTextEdit::textChanged, this, [this, content] {
        const std::string text = content->toPlainText().toStdString();
        editing_->edit([&](TextBlock& block) { block.content = text; });
    });
    form->addRow(content);
    content->setFocus();
    editing_->onChange = [this, forward = std::move(editing_->onChange)](const TextBlock& block) {
        refreshLineHeight();
        if (forward)
            forward(block);
    };
    refreshLineHeight();
}

QString TextBlockPopover::lineHeightText() const
{
    return lineHeightLabel_->text();
}

void TextBlockPopover::refreshLineHeight()
{
    lineHeightLabel_->setText(QString::fromStdString(TextBlockModel(editing_->block(), metrics_).lineHeightText()));
}

TextBlockPopover::~TextBlockPopover()
{
    editing_->end();
}

void TextBlockPopover::setValue(const QString& field, double value)
{
    const double before = currentValue(editing_->block(), field);
    if (before == value)
        return;
    undoStack()->push(new SetValueCommand(*editing_, field, before, value));
}

void TextBlockPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    editing_->end();
}

} // namespace glyphora
