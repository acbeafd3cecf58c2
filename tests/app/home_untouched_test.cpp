// A run of the window writes nothing under the user's home: HOME and
// XDG_CACHE_HOME point at empty folders, the window searches the sample
// portal and quits, and the folders are still empty once the application
// is gone. Run under a virtual display when there is one, so that the
// graphics stack is really loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/disk_caches.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/window_handlers.h"
#include "controls/context.h"
#include "controls/names.h"
#include "core/shell.h"
#include "test_portal.h"

namespace fs = std::filesystem;

namespace {

struct Folders {
  std::string home, cache;
};
Folders gFolders;

std::string NewFolder(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string("yz-") + name + "-XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::vector<std::string> Contents(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path().string());
  return found;
}

TEST(HomeUntouched, SearchingWritesNothingUnderHome) {
  yz::testing::TestPortal portal;
  ASSERT_TRUE(portal.Started());
  yz::Context ctx;
  ctx.ui = std::make_shared<yz::ControlModel>();
  ctx.effects = std::make_shared<yz::RecordingEffects>();
  ctx.workers = std::make_shared<yz::Workers>();
  ctx.addresses.portalBase = ctx.addresses.searchHost = portal.Base();
  ctx.addresses.notice = portal.Url("/notice.html");
  {
    yz::MainWindow window(ctx.ui, std::make_shared<yz::ShellHandlers>(ctx), ctx.posterBytes);
    yz::OnMainWindowCreated(ctx);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ctx.ui->SetText(yz::names::SearchBox, yz::Utf8ToText("白夜追凶"));
    yz::StartSearch(ctx);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ctx.ui->RowCount(yz::names::ResultsList) > 0 &&
                                             !ctx.ui->IsVisible(yz::names::SearchLoading); },
                                10000));
    ctx.workers->Shutdown();
  }
  EXPECT_EQ(Contents(gFolders.home), std::vector<std::string>{});
  EXPECT_EQ(Contents(gFolders.cache), std::vector<std::string>{});
}

}  // namespace

int main(int argc, char** argv) {
  gFolders = {NewFolder("home"), NewFolder("cache")};
  if (gFolders.home.empty() || gFolders.cache.empty()) return 1;
  ::setenv("HOME", gFolders.home.c_str(), 1);
  ::setenv("XDG_CACHE_HOME", gFolders.cache.c_str(), 1);
  for (const char* unset : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) ::unsetenv(unset);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);

  int result = 0;
  {
    // As the program's own main() does it.
    yz::KeepShaderCachesOffDisk();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setFont(yz::ControlFont(12, false));
    result = RUN_ALL_TESTS();
  }
  // What the libraries write as they shut down counts as well.
  std::vector<std::string> left = Contents(gFolders.home);
  for (const std::string& f : Contents(gFolders.cache)) left.push_back(f);
  for (const std::string& f : left) std::fprintf(stderr, "written after the run: %s\n", f.c_str());
  fs::remove_all(gFolders.home);
  fs::remove_all(gFolders.cache);
  return result != 0 || !left.empty() ? 1 : 0;
}
