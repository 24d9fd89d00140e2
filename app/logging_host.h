#pragma once
// A host bridge that writes every call and query (with its answer or error) to the host log,
// then hands it to the host it wraps.
#include <memory>

#include "app/host_log.h"
#include "engine/services.h"

namespace app {

class LoggingHost : public engine::HostBridge {
 public:
  LoggingHost(std::shared_ptr<engine::HostBridge> inner, std::shared_ptr<HostLog> log);
  // Logs the call, then makes it; a HostError from the inner host passes through.
  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) override;
  // Makes the query and logs its result or its error (which passes through).
  int32_t query_int(std::string_view method) override;

 private:
  std::shared_ptr<engine::HostBridge> inner_;
  std::shared_ptr<HostLog> log_;
};

}  // namespace app
