#pragma once
// A host bridge that hands every call and query to the host it wraps and writes it to the host
// log with its outcome: made, answered, or failed with the host's reason.
#include <memory>

#include "app/host_log.h"
#include "engine/services.h"

namespace app {

class LoggingHost : public engine::HostBridge {
 public:
  LoggingHost(std::shared_ptr<engine::HostBridge> inner, std::shared_ptr<HostLog> log);
  // Makes the call, then logs it, as failed when it threw (the error passes through).
  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) override;
  // Makes the query and logs its result or its error (which passes through).
  int32_t query_int(std::string_view method) override;

 private:
  std::shared_ptr<engine::HostBridge> inner_;
  std::shared_ptr<HostLog> log_;
};

}  // namespace app
