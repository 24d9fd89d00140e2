/*
 * Turns each crossing between game and host into one JSON line, kept in memory and, while a file
 * is open, written there too. The entry methods build only the fields; write() adds the time and
 * the braces, so every entry takes the same path. Strings pass through json_string(), which keeps
 * a line break in the data from splitting an entry. A file error ends only the mirroring.
 */
#include "drive/host_log.h"

#include <cerrno>
#include <cstring>

#include "engine/printable.h"

namespace drive {

namespace {

std::string json_args(std::span<const engine::HostArg> args) {
  std::string out = "[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ",";
    // What isn't an int32_t is read as an optional string, and one without a value becomes null:
    // 7, "a" and an empty optional give [7,"a",null].
    if (auto* n = std::get_if<int32_t>(&args[i])) {
      out += std::to_string(*n);
    } else {
      auto& s = std::get<std::optional<std::string>>(args[i]);
      out += s ? json_string(*s) : "null";
    }
  }
  return out + "]";
}

// Leaves off the braces, so call_error() can append its error field before write() closes the
// object.
std::string call_body(std::string_view class_name, std::string_view method,
                      std::span<const engine::HostArg> args) {
  return "\"kind\":\"call\",\"class\":" + json_string(class_name) + ",\"method\":" + json_string(method) +
         ",\"args\":" + json_args(args);
}

}  // namespace

std::string json_string(std::string_view s) {
  const std::string text = engine::valid_utf8(s);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

HostLog::~HostLog() {
  if (file_) std::fclose(file_);
}

bool HostLog::open(const std::string& path, engine::Log& log) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  path_ = path;
  log_ = &log;
  return true;
}

void HostLog::write(const std::string& body) {
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", clock_ ? clock_() : 0.0);
  std::string line = std::string("{\"t\":") + t + "," + body + "}";
  if (file_) {
    bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF;
    // Flushing each entry keeps the lines so far in the file if the program dies. fflush() stands
    // first so that it runs even after a failed write.
    ok = std::fflush(file_) == 0 && ok;
    if (!ok) {
      // Saved before fclose() can change it. With file_ null, later entries skip the file.
      int why = errno;
      std::fclose(file_);
      file_ = nullptr;
      failed_ = true;
      if (log_)
        log_->write("host log '" + engine::printable(path_) + "' can't be written (" + std::strerror(why) +
                        "): the entries from here on are missing from it",
                    engine::Severity::warning);
    }
  }
  // Memory takes the entry whether or not the file did; past kept_, the oldest go first.
  lines_.push_back(std::move(line));
  while (lines_.size() > kept_) lines_.pop_front();
}

void HostLog::sdk(std::string_view sdk, std::string_view method, std::span<const engine::HostArg> args) {
  write("\"kind\":\"sdk\",\"sdk\":" + json_string(sdk) + ",\"method\":" + json_string(method) +
        ",\"args\":" + json_args(args));
}

void HostLog::call(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) {
  write(call_body(class_name, method, args));
}

void HostLog::call_error(std::string_view class_name, std::string_view method,
                         std::span<const engine::HostArg> args, std::string_view error) {
  write(call_body(class_name, method, args) + ",\"error\":" + json_string(error));
}

void HostLog::query(std::string_view method, int32_t result) {
  write("\"kind\":\"query\",\"method\":" + json_string(method) + ",\"result\":" + std::to_string(result));
}

void HostLog::query_error(std::string_view method, std::string_view error) {
  write("\"kind\":\"query\",\"method\":" + json_string(method) + ",\"error\":" + json_string(error));
}

void HostLog::message(std::string_view object, std::string_view method, const engine::MethodArg& arg) {
  write("\"kind\":\"message\",\"object\":" + json_string(object) + ",\"method\":" + json_string(method) +
        ",\"arg\":" + (arg ? json_string(*arg) : std::string("null")));
}

std::shared_ptr<HostLog> make_host_log(const std::string& path, engine::World& world) {
  auto log = std::make_shared<HostLog>();
  if (!path.empty() && !log->open(path, world.log()))
    world.log().write("host log '" + engine::printable(path) + "' not written: " + std::strerror(errno),
                      engine::Severity::warning);
  // The clock holds the world by reference, so the world must outlive every write to this log. The
  // observer below shares ownership of the log and keeps it alive.
  log->set_clock([&world] { return world.time().real_time; });
  world.set_message_observer(
      [log](const engine::HostMessage& m) { log->message(m.object, m.method, m.arg); });
  return log;
}

}  // namespace drive
