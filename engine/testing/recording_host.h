#pragma once
// Host double: refuses what the host contract leaves out (a misspelt method, a wrong argument
// list), as the real hosts do; records every other call and query, answers queries from a
// script, and can be told to fail a method the way a throwing Java method would.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/host_contract.h"
#include "engine/services.h"

namespace engine {

class RecordingHost : public HostBridge {
 public:
  struct Call {
    std::string class_name;
    std::string method;
    std::vector<HostArg> args;
  };

  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const HostArg> args) override {
    check_host_call(method, args);
    calls.push_back({std::string(class_name), std::string(method), {args.begin(), args.end()}});
    if (failing.count(std::string(method)))
      throw HostError("host method " + std::string(method) + " failed");
  }
  int32_t query_int(std::string_view method) override {
    check_host_query(method);
    queries.emplace_back(method);
    auto it = answers.find(std::string(method));
    if (it == answers.end() || failing.count(std::string(method)))
      throw HostError("host query " + std::string(method) + " failed");
    return it->second;
  }

  // Calls named `method`, in order.
  std::vector<Call> calls_to(std::string_view method) const {
    std::vector<Call> out;
    for (auto& c : calls)
      if (c.method == method) out.push_back(c);
    return out;
  }
  size_t count(std::string_view method) const { return calls_to(method).size(); }

  std::vector<Call> calls;
  std::vector<std::string> queries;
  std::map<std::string, int32_t> answers;  // query answers; a missing one fails
  std::set<std::string> failing;           // methods (calls or queries) that throw HostError
};

}  // namespace engine
