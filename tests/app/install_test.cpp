// `cmake --install` into a temporary root (DESTDIR): the program, its assets, the menu entry, the
// icons and the AppStream metainfo land where a desktop looks for them; the installed program,
// started from another folder, finds its own assets and draws its frames; and appstreamcli
// accepts the metainfo.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path build = CUBEPAINT_BINARY_DIR;
const std::string app_id = "com.cubepaint.Cubepaint";

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int run(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, TheInstalledProgramRunsFromAnyFolderWithItsMenuEntryIconsAndMetainfo) {
  if (!fs::exists(build / "app" / "cubepaint")) GTEST_SKIP() << "cubepaint not built";
  const fs::path dir = fs::temp_directory_path() / ("cp_install_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "elsewhere");
  const fs::path root = dir / "root", usr = root / "usr";
  ASSERT_EQ(run("DESTDIR='" + root.string() + "' '" + CUBEPAINT_CMAKE + "' --install '" + build.string() +
                "' --prefix /usr > '" + (dir / "install.out").string() + "' 2>&1"),
            0)
      << read(dir / "install.out");

  ASSERT_TRUE(fs::is_regular_file(usr / "bin" / "cubepaint"));
  EXPECT_EQ(::access((usr / "bin" / "cubepaint").c_str(), X_OK), 0);
  size_t levels = 0, installed = 0;
  for (auto& e : fs::directory_iterator("assets/levels")) levels += e.path().extension() == ".png";
  for (auto& e : fs::directory_iterator(usr / "share" / "cubepaint" / "levels")) installed += e.path().extension() == ".png";
  EXPECT_EQ(installed, levels) << "every level picture";
  EXPECT_TRUE(fs::is_directory(usr / "share" / "cubepaint" / "resources" / "chinese"));
  for (const char* size : {"48x48", "128x128", "256x256"})
    EXPECT_TRUE(fs::is_regular_file(usr / "share/icons/hicolor" / size / "apps" / (app_id + ".png"))) << size;
  EXPECT_TRUE(fs::is_regular_file(usr / "share/icons/hicolor/scalable/apps" / (app_id + ".svg")));
  const std::string entry = read(usr / "share/applications" / (app_id + ".desktop"));
  EXPECT_NE(entry.find("\nExec=cubepaint\n"), std::string::npos) << "the menu entry starts the installed program";
  EXPECT_NE(entry.find("\nIcon=" + app_id + "\n"), std::string::npos);
  EXPECT_NE(entry.find("\nCategories=Game;"), std::string::npos);

  // Started from a folder of its own, with nothing telling it where its assets are.
  const fs::path log = dir / "elsewhere" / "log.txt", shot = dir / "elsewhere" / "frame.png";
  const std::string start = "cd '" + (dir / "elsewhere").string() + "' && env -u CUBEPAINT_ASSETS '" +
                            (usr / "bin" / "cubepaint").string() + "' --headless --frames 5 --log log.txt" +
                            " --data-dir data --screenshot frame.png > out.txt 2>&1";
  ASSERT_EQ(run(start), 0) << read(dir / "elsewhere" / "out.txt");
  const std::string logged = read(log);
  EXPECT_NE(logged.find("assets from '" + (usr / "share" / "cubepaint").string() + "'"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("skipped"), std::string::npos) << logged;
  EXPECT_GT(fs::file_size(shot), 1000u) << "a frame was drawn";

  // The metainfo as the software centres read it.
  ASSERT_EQ(run("command -v appstreamcli > /dev/null"), 0)
      << "appstreamcli is missing: install Debian's appstream (scripts/test.sh does)";
  EXPECT_EQ(run("appstreamcli validate --no-net '" + (usr / "share/metainfo" / (app_id + ".metainfo.xml")).string() +
                "' > '" + (dir / "validate.out").string() + "' 2>&1"),
            0)
      << read(dir / "validate.out");
  fs::remove_all(dir);
}

}  // namespace
