#pragma once
// The one way stored bookmark data becomes a usable path: resolves the data,
// tells a stale bookmark from a current one and renews the stale one, says
// why a file is missing (the data does not resolve, the file is in the Trash,
// the renewal failed, the file cannot be read), and opens and closes counted
// access to the resolved paths.
//
// It holds nothing but its collaborators; the access counts live in the
// shared FileAccessor, so an access opened through one Bookmarker may be
// closed through another. Any thread may use it.

#include "foundation/Error.h"
#include "foundation/FileAccessing.h"
#include "locations/BookmarkCreator.h"
#include "locations/BookmarkResolver.h"
#include "locations/ExtendedSandboxProtector.h"
#include "platform/facilities/trash/Trash.h"
#include "storage/StorableBookmarkType.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace glyphora {

class Bookmarker {
public:
    using Data = FileBookmark::Data;

    struct ResolvedResource {
        std::filesystem::path url;
        BookmarkScope scope = BookmarkScope::regular;
        bool operator==(const ResolvedResource&) const = default;
    };

    // Why a bookmark does not lead to a usable file.
    struct MissingReason {
        // Why a stale bookmark could not be made again.
        struct RenewCouldNotAccess {
            BookmarkScope scope = BookmarkScope::regular;
            bool operator==(const RenewCouldNotAccess&) const = default;
        };
        struct RenewCouldNotCreate {
            BookmarkCreator::CreationError error = BookmarkCreator::CreationError::unexpected;
            std::string detail;
            bool operator==(const RenewCouldNotCreate&) const = default;
        };
        using RenewError = std::variant<RenewCouldNotAccess, RenewCouldNotCreate>;

        // The data does not resolve.
        struct CouldNotResolve {
            BookmarkResolver::Missing error;
            bool operator==(const CouldNotResolve&) const = default;
        };
        // Found at url, but no new data could be made for it.
        struct CouldNotRenew {
            RenewError error;
            std::filesystem::path url;
            bool operator==(const CouldNotRenew&) const = default;
        };
        struct FileTrashed {
            bool operator==(const FileTrashed&) const = default;
        };
        // Found, but the file may not be read.
        struct CouldNotAccess {
            bool operator==(const CouldNotAccess&) const = default;
        };

        std::variant<CouldNotResolve, CouldNotRenew, FileTrashed, CouldNotAccess> value;
        bool operator==(const MissingReason&) const = default;

        // "couldNotRenew(couldNotAccess(secureReadable), /a/b.otf)", for logs.
        std::string description() const;
    };

    struct Missing {
        MissingReason reason;
        bool operator==(const Missing&) const = default;
    };
    struct Resolved {
        ResolvedResource resource;
        bool operator==(const Resolved&) const = default;
    };
    // Stale and made again: `data` replaces the stored data (storing it is the caller's job).
    struct Renewed {
        ResolvedResource resource;
        Data data;
        bool operator==(const Renewed&) const = default;
    };
    using ResolveResult = std::variant<Missing, Resolved, Renewed>;

    struct AccessOutcome {
        ResolvedResource resource;
        bool accessed = false;
        bool operator==(const AccessOutcome&) const = default;
    };

    // The result of starting access: whether every resource was opened, the
    // outcome of each in input order, and the operation that ends exactly the
    // accesses this start opened (call it once).
    struct AccessStart {
        bool allAccessed = true;
        std::vector<AccessOutcome> outcomes;
        std::function<void()> stop;
    };

    enum class AccessingError { couldNotAccessResolved };
    enum class MissingError { missing };

    // Error<MissingError> carrying why a bookmark led to no usable file; its
    // message is the reason's description.
    class MissingFailure : public Error<MissingError> {
    public:
        explicit MissingFailure(MissingReason reason);
        const MissingReason& reason() const noexcept { return reason_; }

    private:
        MissingReason reason_;
    };

    // Error<AccessingError> carrying the resources that could not be opened;
    // its message is its description.
    class AccessingFailure : public Error<AccessingError> {
    public:
        explicit AccessingFailure(std::vector<ResolvedResource> resources);
        const std::vector<ResolvedResource>& resources() const noexcept { return resources_; }

        // "couldNotAccessResolved(" then at most 10 resources, each
        // "<path> [@<scope> <permission summary>]", joined with ", ", then ")",
        // and " +N" for the N resources left out.
        static std::string describe(const std::vector<ResolvedResource>& resources);

    private:
        std::vector<ResolvedResource> resources_;
    };

    // The program's own: the platform layers' creator and resolver, the
    // shared file accessor and sandbox protector, and the user's Trash.
    Bookmarker();
    Bookmarker(BookmarkCreator creator, BookmarkResolver resolver, std::shared_ptr<FileAccessing> fileAccessor,
               std::shared_ptr<ExtendedSandboxProtector> sandboxProtector, Trash trash = Trash());

    const BookmarkCreator& creator() const noexcept { return creator_; }
    const BookmarkResolver& resolver() const noexcept { return resolver_; }
    // Where this Bookmarker looks for trashed files; files are trashed there too.
    const Trash& trash() const noexcept { return trash_; }

    // Never throws.
    ResolveResult resolve(const Data& data, BookmarkScope scope, bool silent) const;

    // Regular resources are accessed when readable (or handed over by the
    // system's font list) and take no count; security-scoped ones take a count
    // in the file accessor. A resource that cannot be opened clears
    // allAccessed; the others are still opened.
    AccessStart startAccessing(const std::vector<ResolvedResource>& resources) const;
    AccessStart startAccessing(const ResolvedResource& resource) const;
    // Ends the counted accesses of an earlier start's outcomes.
    void stopAccessing(const std::vector<AccessOutcome>& outcomes) const;

    // Starts access, runs body(allAccessed, outcomes) and ends the access
    // whatever the body did; passes on the body's result or error.
    template <typename Body>
    auto withAccess(const std::vector<ResolvedResource>& resources, Body&& body) const
        -> std::invoke_result_t<Body&, bool, const std::vector<AccessOutcome>&>
    {
        AccessStart start = startAccessing(resources);
        StopOnExit stop{start.stop};
        return body(start.allAccessed, static_cast<const std::vector<AccessOutcome>&>(start.outcomes));
    }

    // Runs body when every access started, else throws an AccessingFailure
    // with the resources that did not open.
    template <typename Body>
    static auto requireAccess(bool allAccessed, const std::vector<AccessOutcome>& outcomes, Body&& body)
        -> std::invoke_result_t<Body&>
    {
        if (!allAccessed)
            throw AccessingFailure(failedResources(outcomes));
        return body();
    }

    static std::vector<ResolvedResource> accessedResources(const std::vector<AccessOutcome>& outcomes);
    static std::vector<ResolvedResource> failedResources(const std::vector<AccessOutcome>& outcomes);

    static const char* name(BookmarkScope scope);

private:
    struct StopOnExit {
        std::function<void()>& stop;
        ~StopOnExit()
        {
            if (stop)
                stop();
        }
    };

    bool isReadable(const std::filesystem::path& url) const;
    bool open(const ResolvedResource& resource) const;

    BookmarkCreator creator_;
    BookmarkResolver resolver_;
    std::shared_ptr<FileAccessing> fileAccessor_;
    std::shared_ptr<ExtendedSandboxProtector> sandboxProtector_;
    Trash trash_;
};

} // namespace glyphora
