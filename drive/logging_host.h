#pragma once
// What crosses to the host and its SDKs, written to the host log: a host bridge that hands every
// call and query of the host contract to the host it wraps and logs it with its outcome (made,
// answered, or failed with the host's reason; refused, for one outside the contract), and an
// interstitial SDK that logs each request.
#include <memory>

#include "drive/host_log.h"
#include "engine/services.h"

namespace drive {

class LoggingHost : public engine::HostBridge {
 public:
  LoggingHost(std::shared_ptr<engine::HostBridge> inner, std::shared_ptr<HostLog> log);
  // Makes the call, then logs it, as failed when it threw (the error passes through). Throws
  // HostError, logged, for a call outside the host contract, which the wrapped host never sees.
  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) override;
  // Makes the query and logs its result or its error (which passes through); a query outside the
  // contract fails the same way without reaching the wrapped host.
  int32_t query_int(std::string_view method) override;

 private:
  std::shared_ptr<engine::HostBridge> inner_;
  std::shared_ptr<HostLog> log_;
};

// An interstitial-ad SDK that writes every request to the host log, then hands it on.
class LoggingInterstitial : public engine::InterstitialSdk {
 public:
  LoggingInterstitial(std::shared_ptr<engine::InterstitialSdk> inner, std::shared_ptr<HostLog> log);
  void cache() override;
  void show() override;

 private:
  std::shared_ptr<engine::InterstitialSdk> inner_;
  std::shared_ptr<HostLog> log_;
};

}  // namespace drive
