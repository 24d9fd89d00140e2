#pragma once
// The contract with the host application's Java side, written once: every static call the game
// makes on the host class, every int query on the host's activity, and every message the host
// sends back to the "ADManager" object, with the kinds of their arguments. The hosts (desktop,
// logging, the test double) refuse what it leaves out, as a JNI host would, and the JVM test
// holds the Java host class to it.
#include <span>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/services.h"

namespace engine {

enum class HostKind { call, query, message };

struct HostMethod {
  std::string_view name;
  HostKind kind;
  // One letter per argument: 'i' a 32-bit int, 's' a string that may be absent. A query takes
  // none and answers an int; a message takes none or one string.
  std::string_view args;
};

// The host class the calls go to unless the scene names another.
inline constexpr std::string_view kHostClass = "com.game.common.CorvexMainActivity";
// The scene object every host message is addressed to.
inline constexpr std::string_view kHostMessageTarget = "ADManager";

// Every method of the contract: calls, then queries, then messages.
std::span<const HostMethod> host_contract();
// The entry named `name` of that kind, or nullptr.
const HostMethod* find_host_method(std::string_view name, HostKind kind);
// The argument letters of `args` ("iis").
std::string host_signature(std::span<const HostArg> args);

// Each throws HostError naming what is wrong unless the crossing is in the contract.
void check_host_call(std::string_view method, std::span<const HostArg> args);
void check_host_query(std::string_view method);
// (A message goes to kHostMessageTarget.)
void check_host_message(std::string_view method, const MethodArg& arg);

}  // namespace engine
