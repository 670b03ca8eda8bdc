#pragma once
// The views of the import of another font manager's sets: the confirmation
// that lists what was found (one group: the list of its tags; several: one
// checkbox per group, the first checked) and the open panel that picks the
// manager's library, a file or a folder. Window-modal on the given window,
// else application-modal. Main thread only.

#include "exchange/TagExtractor.h"

#include <QDialog>
#include <QFileDialog>

#include <functional>
#include <vector>

namespace glyphora {
class ListCheckbox;
}

namespace glyphora::exchange {

class ExtractionDialog final : public QDialog {
public:
    explicit ExtractionDialog(const std::vector<ExtractedTags>& groups, QWidget* parent = nullptr);

    // The documents of the checked groups, in group order.
    std::vector<TagBackup> checkedBackups() const;
    // One row per group; none when a single group shows its list instead.
    const std::vector<ListCheckbox*>& rows() const { return rows_; }
    // The list of a single group's tags; none with several groups.
    QWidget* tagList() const { return tagList_; }

private:
    std::vector<TagBackup> backups_;
    std::vector<ListCheckbox*> rows_;
    QWidget* tagList_ = nullptr;
};

class ExtractionConfirmation final : public TagExtractor::ExtractionConfirming {
public:
    explicit ExtractionConfirmation(std::function<QWidget*()> windowResolver);
    void confirmExtraction(const std::vector<ExtractedTags>& groups,
                           std::function<void(std::vector<TagBackup>)> completion) override;

private:
    std::function<QWidget*()> windowResolver_;
};

// An open panel that takes a file or a folder: the Import button accepts
// whatever existing item is selected or typed.
class LibraryPanel final : public QFileDialog {
public:
    LibraryPanel(const TagExtractor::LocationInfo& location, QWidget* parent = nullptr);
    std::optional<std::filesystem::path> chosen() const { return chosen_; }

protected:
    void accept() override;

private:
    std::optional<std::filesystem::path> chosen_;
};

class LibraryChooser final : public TagExtractor::LibraryChoosing {
public:
    explicit LibraryChooser(std::function<QWidget*()> windowResolver);
    void chooseLibrary(const TagExtractor::LocationInfo& location, const std::string& helpAddress,
                       std::function<void(std::optional<std::filesystem::path>)> completion) override;

private:
    std::function<QWidget*()> windowResolver_;
};

} // namespace glyphora::exchange
