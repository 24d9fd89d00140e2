/*
 * Looks up each crossing between game and host in one constant table and throws HostError when it
 * does not fit. The three checks share find_host_method, which wants name and kind to agree; calls
 * are also compared by the letters host_signature makes of their arguments. Nothing is sent from
 * here: a check returns or throws, and keeps no state.
 */
#include "engine/host_contract.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// The size is written out, so it must change with the entries: too small fails to compile, too
// large leaves blank entries at the end. Names are compared exactly, so their odd spellings are
// part of the contract.
constexpr std::array<HostMethod, 29> kContract = {{
    {"showBanner", HostKind::call, ""},
    {"hideBanner", HostKind::call, ""},
    {"showInsert", HostKind::call, ""},
    {"FullScreenVideo", HostKind::call, ""},
    {"showVideo", HostKind::call, ""},
    {"hideNative", HostKind::call, ""},
    {"showNativeImage_self", HostKind::call, ""},
    {"nativeImageBtnClicked_self", HostKind::call, ""},
    {"enterVivoGameCenter", HostKind::call, ""},
    {"yszc", HostKind::call, ""},
    {"more", HostKind::call, ""},
    {"exitGame", HostKind::call, ""},
    {"showInsertIdIndex", HostKind::call, "i"},
    {"showInsertId", HostKind::call, "s"},
    {"showInsertSzie", HostKind::call, "i"},
    {"showNative", HostKind::call, "iii"},
    {"showNativeImage_selfId", HostKind::call, "sssi"},
    {"onEvent", HostKind::call, "s"},
    {"androidToast", HostKind::call, "s"},
    {"slts", HostKind::call, "is"},
    {"getGGtype", HostKind::query, ""},
    {"getLanguageType", HostKind::query, ""},
    {"onVideoShow", HostKind::message, ""},
    {"onVideoComplete", HostKind::message, ""},
    {"onVideoClose", HostKind::message, ""},
    {"onVideoFailed", HostKind::message, ""},
    {"onRetrurnBtnStr", HostKind::message, "s"},
    {"enterVivoGameCenterSucccess", HostKind::message, ""},
    {"corvexExitGame", HostKind::message, ""},
}};

}  // namespace

std::span<const HostMethod> host_contract() { return kContract; }

// The pointer leads into the constant table, so it stays valid for the whole run.
const HostMethod* find_host_method(std::string_view name, HostKind kind) {
  auto it = std::find_if(kContract.begin(), kContract.end(),
                         [&](const HostMethod& m) { return m.kind == kind && m.name == name; });
  return it == kContract.end() ? nullptr : &*it;
}

std::string host_signature(std::span<const HostArg> args) {
  std::string s;
  // Whatever is not an int counts as a string, an absent one included.
  for (const HostArg& a : args) s += std::holds_alternative<int32_t>(a) ? 'i' : 's';
  return s;
}

void check_host_call(std::string_view method, std::span<const HostArg> args) {
  const HostMethod* m = find_host_method(method, HostKind::call);
  const std::string given = host_signature(args);
  if (!m) throw HostError("no host method '" + std::string(method) + "(" + given + ")'");
  // Count and order both matter: slts takes "is", so a string followed by an int gives "si" and is
  // refused.
  if (m->args != given)
    throw HostError("host method '" + std::string(method) + "' takes (" + std::string(m->args) + "), not (" + given +
                    ")");
}

void check_host_query(std::string_view method) {
  if (!find_host_method(method, HostKind::query))
    throw HostError("no activity method '" + std::string(method) + "' returning int");
}

void check_host_message(std::string_view method, const MethodArg& arg) {
  const HostMethod* m = find_host_method(method, HostKind::message);
  if (!m) throw HostError("no host message '" + std::string(method) + "'");
  // Only surplus text is refused; a message that may carry a string also passes without one.
  if (m->args.empty() && arg) throw HostError("host message '" + std::string(method) + "' carries no text");
}

}  // namespace engine
