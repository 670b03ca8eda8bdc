#include "preview/qt/TextBlockPopover.h"

#include "ui/inspector/qt/BoolEditor.h"
#include "ui/inspector/qt/NumericEditor.h"
#include "ui/inspector/qt/OptionsEditor.h"
#include "ui/base/qt/UiText.h"

#include <QHideEvent>
#include <QIcon>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <optional>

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

QString fieldName(TextBlockModel::Field field)
{
    switch (field) {
    case TextBlockModel::Field::size: return QStringLiteral("size");
    case TextBlockModel::Field::lineHeight: return QStringLiteral("lineHeight");
    case TextBlockModel::Field::tracking: return QStringLiteral("tracking");
    case TextBlockModel::Field::paragraphSpacing: return QStringLiteral("paragraphSpacing");
    case TextBlockModel::Field::firstLineIndent: return QStringLiteral("firstLineIndent");
    }
    return {};
}

std::optional<TextBlockModel::Field> fieldOfName(const QString& name)
{
    for (const TextBlockModel::NumericRow& row : TextBlockModel::numericRows())
        if (fieldName(row.field) == name)
            return row.field;
    return std::nullopt;
}

const char* alignmentIconName(TextBlock::Alignment alignment)
{
    switch (alignment) {
    case TextBlock::Alignment::natural: return "";
    case TextBlock::Alignment::left: return "format-justify-left";
    case TextBlock::Alignment::center: return "format-justify-center";
    case TextBlock::Alignment::right: return "format-justify-right";
    case TextBlock::Alignment::justified: return "format-justify-fill";
    }
    return "";
}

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
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(10, 10, 10, 10);
    controls->setSpacing(2);
    body->addLayout(controls);

    const QString pointUnit = uiText("detail.text.point", "pt", "point unit used as suffix for text block values, e.g. 48pt");
    const TextBlockModel model(editing_->block(), metrics_);
    for (const TextBlockModel::NumericRow& row : TextBlockModel::numericRows()) {
        const QString field = fieldName(row.field);
        NumericEditor::Parameters parameters;
        parameters.name = uiText(row.labelKey, row.englishLabel, row.comment);
        parameters.suffix = row.pointUnit ? pointUnit : QStringLiteral("\u00D7");
        parameters.minValue = row.minimum;
        parameters.maxValue = row.maximum;
        parameters.gestureScale = row.dragDistance;
        parameters.gestureDecimals = row.dragDecimals;
        parameters.isLogarithmic = row.logarithmic;
        auto* editor = new NumericEditor(std::move(parameters), model.value(row.field),
                                         [this, field](double value) { setValue(field, value); }, this);
        editor->setObjectName(field);
        const TextBlockModel::Field which = row.field;
        // Typed and shown in the locale's decimal style with the row's digits.
        editor->setFormatter(
            [which](double value) { return QString::fromStdString(TextBlockModel({}, {}).valueText(which, value)); },
            [](const QString& text) { return TextBlockModel({}, {}).typedNumber(text.toStdString()); });
        controls->addWidget(editor);
        numericRows_.push_back(editor);
        if (row.field == TextBlockModel::Field::lineHeight)
            lineHeightRow_ = editor;
    }

    QStringList columnTexts;
    for (int count = 1; count <= 3; ++count)
        columnTexts << QString::number(count);
    columns_ = new OptionsEditor(uiText("detail.text.columnCount", "Columns", "text block columns"), columnTexts,
                                 static_cast<int>(editing_->block().columns) - 1,
                                 [this](int index) { setValue(QStringLiteral("columns"), index + 1); }, this);
    columns_->setObjectName(QStringLiteral("columns"));
    controls->addWidget(columns_);

    QStringList alignTexts;
    for (TextBlock::Alignment alignment : allAlignments())
        alignTexts << (alignment == TextBlock::Alignment::natural ? QStringLiteral("\u2217") : QString());
    align_ = new OptionsEditor(uiText("view.alignment", "Alignment", "View menu alignment"), alignTexts,
                               static_cast<int>(editing_->block().align),
                               [this](int index) { setValue(QStringLiteral("align"), index); }, this);
    align_->setObjectName(QStringLiteral("align"));
    for (std::size_t index = 0; index < allAlignments().size(); ++index) {
        auto* segment = qobject_cast<QToolButton*>(align_->segment(static_cast<int>(index)));
        if (!segment)
            continue;
        const TextBlock::Alignment alignment = allAlignments()[index];
        const QString title = QString::fromStdString(alignmentTitle(alignment));
        segment->setToolTip(title);
        if (alignment == TextBlock::Alignment::natural)
            continue;
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(alignmentIconName(alignment)));
        if (icon.isNull()) {
            // No icon theme: the choice's name stands in for its picture.
            segment->setText(title);
        } else {
            segment->setIcon(icon);
            segment->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    controls->addWidget(align_);

    lineBreak_ = new BoolEditor(uiText("detail.text.lineBreak", "Wrap Lines", "text block wrap lines toggle"),
                                editing_->block().lineBreak == TextBlock::LineBreak::wrap,
                                [this](bool on) { setValue(QStringLiteral("lineBreak"), on ? 0 : 1); }, this);
    lineBreak_->setObjectName(QStringLiteral("lineBreak"));
    controls->addWidget(lineBreak_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    body->addWidget(divider);

    // The block's text, plain, with the editor's own undo history.
    auto* content = new QPlainTextEdit(this);
    content->setObjectName("content");
    content->setFixedHeight(200);
    content->setFrameShape(QFrame::NoFrame);
    content->setContentsMargins(10, 15, 7, 10);
    // Tab goes on to the next control (and out of the popover past the
    // last), as everywhere else, rather than typing a tab into the sample.
    content->setTabChangesFocus(true);
    content->setPlainText(QString::fromStdString(editing_->block().content));
    content->document()->clearUndoRedoStacks();
    connect(content, &QPlainTextEdit::textChanged, this, [this, content] {
        const std::string text = content->toPlainText().toStdString();
        editing_->edit([&](TextBlock& block) { block.content = text; });
    });
    body->addWidget(content);
    content->setFocus();
    editing_->onChange = [this, forward = std::move(editing_->onChange)](const TextBlock& block) {
        refreshRows();
        if (forward)
            forward(block);
    };
    refreshRows();
}

QString TextBlockPopover::lineHeightText() const
{
    return lineHeightRow_->prefix();
}

void TextBlockPopover::refreshRows()
{
    // Every row shows the block as it is now (after an edit, an undo or a
    // redo); the line-height prefix follows the size and the factor.
    const TextBlock& block = editing_->block();
    const TextBlockModel model(block, metrics_);
    for (NumericEditor* editor : numericRows_) {
        const std::optional<TextBlockModel::Field> field = fieldOfName(editor->objectName());
        if (field && editor->value() != model.value(*field))
            editor->setValue(model.value(*field));
    }
    lineHeightRow_->setPrefix(QString::fromStdString(model.lineHeightText()));
    if (columns_->selection() != block.columns - 1)
        columns_->setSelection(static_cast<int>(block.columns) - 1);
    if (align_->selection() != static_cast<int>(block.align))
        align_->setSelection(static_cast<int>(block.align));
    const bool wraps = block.lineBreak == TextBlock::LineBreak::wrap;
    if (lineBreak_->value() != wraps)
        lineBreak_->setValue(wraps);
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
