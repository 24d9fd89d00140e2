// A value set right before the process is killed is there at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/log.h"
#include "platform/sqlite/open_settings.h"
#include "platform/sqlite/sqlite_settings.h"
#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

// In the child: sets the values, tells the parent, and waits to be killed. Never returns.
[[noreturn]] void set_and_wait(const std::string& dir, int report_fd) {
  engine::Log log;
  auto store = open_settings(dir, log);
  store->set("level", 12);
  store->set("coin", -5);
  store->set("Level", 1);
  store->remove("Level");
  char done = dynamic_cast<SqliteSettings*>(store.get()) ? 'y' : 'n';
  if (write(report_fd, &done, 1) != 1) _exit(2);
  for (;;) pause();
}

TEST(SqliteSettingsKill, ValuesSetRightBeforeSigkillAreThereAtTheNextStart) {
  testing_support::TempFolder dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    set_and_wait(dir.path(), fds[1]);
  }
  close(fds[1]);
  char done = 0;
  ASSERT_EQ(read(fds[0], &done, 1), 1);
  close(fds[0]);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_EQ(done, 'y') << "the child fell back to memory";

  engine::Log log;
  auto store = open_settings(dir.path(), log);
  EXPECT_EQ(store->get("level"), 12);
  EXPECT_EQ(store->get("coin"), -5);
  EXPECT_FALSE(store->has("Level"));
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
}  // namespace platform
