#pragma once
// The container over one live set of stored fonts, one row per font in the
// set's order: what ResultsContainer (a query's fonts) and TagContainer (the
// fonts of one stored tag) share. Rows convert through the converter, tag
// questions go to the tag checker, and changes come from a notifier over the
// same set.

#include "library/Container.h"
#include "storage/live/FontResultSet.h"

#include <memory>
#include <vector>

namespace glyphora {

class ResultSetContainer : public Container {
public:
    std::size_t count() const override { return set_->count(); }
    const std::vector<Tag>& providingTags() const override { return providingTags_; }
    const Ordering& ordering() const override { return ordering_; }
    bool isGrouping() const override { return false; }
    const std::shared_ptr<Notifier>& notifier() const override { return notifier_; }

    std::optional<FontItem> item(std::size_t row) const override;
    std::vector<FontItem> items() const override;
    StoredCollection<ManagedFont> managedFonts() const override { return set_->collection(); }
    StoredCollection<ManagedFont> primaries() const override { return set_->collection(); }
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override { return set_->resolver(); }
    ManagedFont managed(std::size_t row) const override { return (*set_)[row]; }
    std::vector<ManagedFont> managedList(std::size_t row) const override { return {(*set_)[row]}; }
    void forEachRow(const std::function<void(std::size_t row, const std::vector<ManagedFont>&)>& each) const override;
    std::optional<StoredRows> storedRows() const override;
    void forRows(const std::vector<std::size_t>& rows,
                 const std::function<void(std::size_t row, const std::vector<ManagedFont>&)>& each) const override;

    // A one-font row matches all or none, never some.
    Match tagMatch(std::size_t row, const Tag& tag) const override;
    bool isTagged(const ManagedFont& font, const Tag& tag) const override;
    std::optional<std::size_t> index(const std::string& fontID) const override;
    void fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const override;
    void fontItem(const std::vector<std::size_t>& rows, const std::vector<ManagedFont>& fonts,
                  FontItemConverter::Completion completion) const override;
    std::vector<ManagedFont> count(const Tag& taggedWith) const override;
    // Ids of most of the rows: every row is read, in parts on workers, and
    // kept by id; fewer are asked of the store by id.
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>& ids) const override;

    const std::shared_ptr<FontItemConverter>& converter() const { return converter_; }

protected:
    ResultSetContainer(std::vector<Tag> providingTags, Ordering ordering, std::shared_ptr<Notifier> notifier,
                       std::shared_ptr<FontResultSet> set, std::shared_ptr<FontItemConverter> converter,
                       TagChecker tagChecker);

private:
    std::vector<Tag> providingTags_;
    Ordering ordering_;
    std::shared_ptr<Notifier> notifier_;
    std::shared_ptr<FontResultSet> set_;
    std::shared_ptr<FontItemConverter> converter_;
    TagChecker tagChecker_;
};

} // namespace glyphora
