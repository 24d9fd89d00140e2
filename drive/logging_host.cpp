#include "drive/logging_host.h"

#include "engine/host_contract.h"

namespace drive {

LoggingHost::LoggingHost(std::shared_ptr<engine::HostBridge> inner, std::shared_ptr<HostLog> log)
    : inner_(std::move(inner)), log_(std::move(log)) {}

void LoggingHost::call_static(std::string_view class_name, std::string_view method,
                              std::span<const engine::HostArg> args) {
  // Written once the outcome is known, so a call that failed is never recorded as made. A call
  // outside the host contract never reaches the host.
  try {
    engine::check_host_call(method, args);
    inner_->call_static(class_name, method, args);
  } catch (const std::exception& e) {
    if (log_) log_->call_error(class_name, method, args, e.what());
    throw;
  }
  if (log_) log_->call(class_name, method, args);
}

int32_t LoggingHost::query_int(std::string_view method) {
  try {
    engine::check_host_query(method);
    int32_t result = inner_->query_int(method);
    if (log_) log_->query(method, result);
    return result;
  } catch (const std::exception& e) {
    if (log_) log_->query_error(method, e.what());
    throw;
  }
}

LoggingInterstitial::LoggingInterstitial(std::shared_ptr<engine::InterstitialSdk> inner, std::shared_ptr<HostLog> log)
    : inner_(std::move(inner)), log_(std::move(log)) {}

void LoggingInterstitial::cache() {
  if (log_) log_->sdk("interstitial", "cache");
  inner_->cache();
}

void LoggingInterstitial::show() {
  if (log_) log_->sdk("interstitial", "show");
  inner_->show();
}

}  // namespace drive
