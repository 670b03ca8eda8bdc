#include "integration/SystemAutoActivator.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "integration/AutoActivationManager.h"
#include "base/dispatch/DispatchQueue.h"

#include <utility>

namespace glyphora {

FontRequestService::FontRequestService(ActivationHandler onActivate, FontRequestServer::Options options)
    : onActivate_(std::move(onActivate)),
      server_(
          FontRequestServer::Handlers{
              [this](const FontRequest& request, const std::string& requester, pid_t pid) {
                  return answer(request, requester, pid);
              },
              [this](const FontRequest& request) -> std::optional<std::string> {
                  ActivationCheck check;
                  {
                      std::lock_guard lock(checkMutex_);
                      check = check_;
                  }
                  if (check)
                      if (auto refusal = check(request.requestingApp))
                          return refusal;
                  auto handler = onActivate_;
                  if (handler)
                      DispatchQueue::main().async([handler, names = request.postScriptNames,
                                                   app = request.requestingApp] { handler(names, app); });
                  return std::nullopt;
              },
              [this](const FontRequest& request) {
                  UnknownNames unknownNames;
                  {
                      std::lock_guard lock(checkMutex_);
                      unknownNames = unknownNames_;
                  }
                  return unknownNames ? unknownNames(request.postScriptNames) : std::vector<std::string>{};
              }},
          std::move(options))
{
}

void FontRequestService::setActivationCheck(ActivationCheck check)
{
    std::lock_guard lock(checkMutex_);
    check_ = std::move(check);
}

void FontRequestService::setUnknownNames(UnknownNames unknownNames)
{
    std::lock_guard lock(checkMutex_);
    unknownNames_ = std::move(unknownNames);
}

bool FontRequestService::open()
{
    return server_.start();
}

void FontRequestService::close()
{
    server_.stop();
}

void FontRequestService::startAnswering(const std::shared_ptr<SystemAutoActivator>& provider)
{
    {
        std::lock_guard lock(providerMutex_);
        provider_ = provider;
    }
    answering_ = true;
    if (std::exchange(everStarted_, true))
        Support::logger().warning({"System auto activator already running"});
}

std::vector<std::string> FontRequestService::answer(const FontRequest& request, const std::string& requester,
                                                    pid_t pid)
{
    std::shared_ptr<SystemAutoActivator> provider;
    if (answering_) {
        std::lock_guard lock(providerMutex_);
        provider = provider_.lock();
    }
    Support::logger().debug({"Requesting auto activation", provider != nullptr, requester,
                             static_cast<std::int64_t>(pid)});
    if (!provider)
        return {};
    auto paths = provider->accessiblePaths(request, requester);
    if (!paths.empty()) {
        Support::logger().info({"Auto activated", requester, paths.size()});
        Support::logger().debug({"Auto activated", requester, paths});
    }
    return paths;
}

SystemAutoActivator::SystemAutoActivator(std::shared_ptr<FontRequestService> service, FontFinder resolver,
                                         FilesToRegister filesToRegister, RequestScope requestScope)
    : service_(std::move(service)), resolver_(std::move(resolver)), filesToRegister_(std::move(filesToRegister)),
      requestScope_(std::move(requestScope))
{
}

void SystemAutoActivator::start(const RunningApp&, Completion completion)
{
    service_->startAnswering(shared_from_this());
    if (completion)
        completion(std::vector<std::string>{});
}

void SystemAutoActivator::stop()
{
    service_->stopAnswering();
}

std::optional<StorePredicate> SystemAutoActivator::predicate(const FontRequest& request, const std::string& requester)
{
    if (request.name) {
        Support::logger().debug({"Request font name", requester, *request.name});
        return AutoActivationManager::namePredicate(*request.name);
    }
    if (request.family) {
        Support::logger().debug({"Request family name", requester, *request.family});
        return StorePredicate::compare("familyName", StorePredicate::Operator::equalCaseInsensitive,
                                       *request.family);
    }
    Support::logger().warning({"Unknown request", requester});
    return std::nullopt;
}

std::vector<std::string> SystemAutoActivator::accessiblePaths(const FontRequest& request,
                                                              const std::string& requester) const
{
    const auto query = predicate(request, requester);
    if (!query)
        return {};
    const auto scope = requestScope_ ? requestScope_() : nullptr;
    const auto fonts = resolver_(*query);
    if (fonts.empty())
        return {};
    return filesToRegister_(fonts);
}

} // namespace glyphora
