#pragma once
// A full disk for a test to write to: a device node in the test's own folder standing for
// /dev/full's device (as root), so that code which wrongly replaces what it writes to can only
// replace that node, never the system's /dev/full; otherwise /dev/full itself, which only root
// could replace. Every write to it fails with ENOSPC.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace apptest {

inline std::string full_disk(const std::filesystem::path& folder) {
  const std::filesystem::path node = folder / "full";
  if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) return node.string();
  return "/dev/full";
}

}  // namespace apptest
