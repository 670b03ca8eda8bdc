#include "locations/Bookmarker.h"

#include "foundation/FileAccessor.h"
#include "foundation/FileSystemHelpers.h"

#include <atomic>

#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using Reason = Bookmarker::MissingReason;

std::string describe(const Reason::RenewError& error)
{
    if (const auto* access = std::get_if<Reason::RenewCouldNotAccess>(&error))
        return std::string("couldNotAccess(") + Bookmarker::name(access->scope) + ")";
    const auto& create = std::get<Reason::RenewCouldNotCreate>(error);
    return std::string("couldNotCreate(") + BookmarkCreator::name(create.error) + "(" + create.detail + "))";
}

} // namespace

std::string Bookmarker::MissingReason::description() const
{
    if (const auto* resolve = std::get_if<CouldNotResolve>(&value))
        return std::string("couldNotResolve(") + BookmarkResolver::name(resolve->error.error) + "(" +
               resolve->error.detail + "))";
    if (const auto* renew = std::get_if<CouldNotRenew>(&value))
        return "couldNotRenew(" + describe(renew->error) + ", " + renew->url.string() + ")";
    if (std::holds_alternative<FileTrashed>(value))
        return "fileTrashed";
    return "couldNotAccess";
}

Bookmarker::MissingFailure::MissingFailure(MissingReason reason)
    : Error<MissingError>(MissingError::missing, reason.description()), reason_(std::move(reason))
{
}

Bookmarker::AccessingFailure::AccessingFailure(std::vector<ResolvedResource> resources)
    : Error<AccessingError>(AccessingError::couldNotAccessResolved, describe(resources)),
      resources_(std::move(resources))
{
}

std::string Bookmarker::AccessingFailure::describe(const std::vector<ResolvedResource>& resources)
{
    constexpr std::size_t listed = 10;
    std::string text = "couldNotAccessResolved(";
    for (std::size_t i = 0; i < resources.size() && i < listed; ++i) {
        if (i > 0)
            text += ", ";
        text += resources[i].url.string() + " [@" + name(resources[i].scope) + " " +
                permissionInfo(resources[i].url) + "]";
    }
    text += ")";
    if (resources.size() > listed)
        text += " +" + std::to_string(resources.size() - listed);
    return text;
}

Bookmarker::Bookmarker()
    : Bookmarker(BookmarkCreator(), BookmarkResolver(), FileAccessor::shared(), ExtendedSandboxProtector::shared())
{
}

Bookmarker::Bookmarker(BookmarkCreator creator, BookmarkResolver resolver, std::shared_ptr<FileAccessing> fileAccessor,
                       std::shared_ptr<ExtendedSandboxProtector> sandboxProtector, Trash trash)
    : creator_(std::move(creator)), resolver_(std::move(resolver)), fileAccessor_(std::move(fileAccessor)),
      sandboxProtector_(std::move(sandboxProtector)), trash_(std::move(trash))
{
}

Bookmarker::ResolveResult Bookmarker::resolve(const Data& data, BookmarkScope scope, bool silent) const
{
    auto resolution = resolver_.resolve(data, scope != BookmarkScope::regular, silent);

    if (auto* missing = std::get_if<BookmarkResolver::Missing>(&resolution))
        return Missing{{MissingReason::CouldNotResolve{std::move(*missing)}}};

    if (auto* stale = std::get_if<BookmarkResolver::Stale>(&resolution)) {
        if (trash_.contains(stale->url))
            return Missing{{MissingReason::FileTrashed{}}};
        ResolvedResource resource{stale->url, scope};
        try {
            return withAccess({resource}, [&](bool allAccessed, const std::vector<AccessOutcome>& outcomes) {
                return requireAccess(allAccessed, outcomes, [&] {
                    return ResolveResult(Renewed{resource, creator_.createBookmark(resource.url, scope)});
                });
            });
        } catch (const AccessingFailure&) {
            return Missing{{MissingReason::CouldNotRenew{MissingReason::RenewCouldNotAccess{scope}, resource.url}}};
        } catch (const Error<BookmarkCreator::CreationError>& error) {
            return Missing{{MissingReason::CouldNotRenew{
                MissingReason::RenewCouldNotCreate{error.code, error.message()}, resource.url}}};
        }
    }

    auto& resolved = std::get<BookmarkResolver::Resolved>(resolution);
    if (scope == BookmarkScope::regular && !isReadable(resolved.url))
        return Missing{{MissingReason::CouldNotAccess{}}};
    return Resolved{{std::move(resolved.url), scope}};
}

bool Bookmarker::isReadable(const fs::path& url) const
{
    if (::access(url.c_str(), R_OK) == 0)
        return true;
    return sandboxProtector_ && sandboxProtector_->contains(url);
}

bool Bookmarker::open(const ResolvedResource& resource) const
{
    if (resource.scope == BookmarkScope::regular)
        return isReadable(resource.url);
    return fileAccessor_->startAccessing(resource.url);
}

Bookmarker::AccessStart Bookmarker::startAccessing(const std::vector<ResolvedResource>& resources) const
{
    AccessStart start;
    start.outcomes.reserve(resources.size());
    for (const auto& resource : resources) {
        bool accessed = open(resource);
        start.allAccessed = start.allAccessed && accessed;
        start.outcomes.push_back({resource, accessed});
    }
    // Holds the accessor, not this Bookmarker: the access may outlive it.
    auto counted = std::make_shared<std::vector<fs::path>>();
    for (const auto& outcome : start.outcomes) {
        if (outcome.accessed && outcome.resource.scope != BookmarkScope::regular)
            counted->push_back(outcome.resource.url);
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    start.stop = [accessor = fileAccessor_, counted, done] {
        if (done->exchange(true))
            return;
        for (const auto& url : *counted)
            accessor->stopAccessing(url);
    };
    return start;
}

Bookmarker::AccessStart Bookmarker::startAccessing(const ResolvedResource& resource) const
{
    return startAccessing(std::vector<ResolvedResource>{resource});
}

void Bookmarker::stopAccessing(const std::vector<AccessOutcome>& outcomes) const
{
    for (const auto& outcome : outcomes) {
        if (outcome.accessed && outcome.resource.scope != BookmarkScope::regular)
            fileAccessor_->stopAccessing(outcome.resource.url);
    }
}

std::vector<Bookmarker::ResolvedResource> Bookmarker::accessedResources(const std::vector<AccessOutcome>& outcomes)
{
    std::vector<ResolvedResource> resources;
    for (const auto& outcome : outcomes) {
        if (outcome.accessed)
            resources.push_back(outcome.resource);
    }
    return resources;
}

std::vector<Bookmarker::ResolvedResource> Bookmarker::failedResources(const std::vector<AccessOutcome>& outcomes)
{
    std::vector<ResolvedResource> resources;
    for (const auto& outcome : outcomes) {
        if (!outcome.accessed)
            resources.push_back(outcome.resource);
    }
    return resources;
}

const char* Bookmarker::name(BookmarkScope scope)
{
    switch (scope) {
    case BookmarkScope::regular: return "regular";
    case BookmarkScope::secureReadable: return "secureReadable";
    case BookmarkScope::secureWritable: return "secureWritable";
    }
    return "regular";
}

} // namespace glyphora
