// 影舟: the window program.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/disk_caches.h"
#include "app/icons.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/player_program.h"
#include "app/qt_effects.h"
#include "app/qt_text.h"
#include "app/reach_notice.h"
#include "app/window_handlers.h"
#include "build_info.h"
#include "controls/page_requests.h"
#include "core/address_options.h"
#include "core/program_addresses.h"
#include "core/page_memory.h"
#include "core/settings_file.h"
#include "core/shell.h"
#include "core/update_check.h"

namespace {

// The heap the window's start-up fills (its fonts, style and controls).
constexpr std::size_t kStartupHeapBytes = std::size_t{4} << 20;
// The window is painted and the first lists asked for by then.
constexpr int kStartupOverMs = 100;

// Reads the command line with a QCoreApplication, before any display is
// opened: --help, --version and usage errors work anywhere.
yz::CommandLine ReadCommandLine(int argc, char* argv[]) {
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("yingzhou"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(yz::build::kVersion));
  return yz::ParseCommandLine(QCoreApplication::arguments());
}

// The settings file the user would write the portal into: --config's, or
// the user's own.
std::string SettingsFileInUse(const yz::CommandLine& commandLine) {
  for (const yz::AddressOption& o : commandLine.addressOptions) {
    if (o.key == "config") return o.value;
  }
  return yz::SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace

int main(int argc, char* argv[]) {
  yz::ShareThreadHeaps();  // before any other thread starts
  yz::KeepPageBuffersMapped();
  auto workers = std::make_shared<yz::Workers>();
  // fontconfig's configuration (some thirty XML files and the font caches)
  // is the largest single cost before the first paint, and nothing needs it
  // until the window lays out its first text: it is read on a worker beside
  // everything up to the window's construction, which waits for it. Qt's
  // own FcInit later finds it in place.
  std::future<FcBool> fonts = workers->Async(&FcInit);
  yz::MapHeapAhead(kStartupHeapBytes);
  yz::KeepShaderCachesOffDisk();
  // No GL attribute here: the web engine and its GL stack live in the
  // player program only.
  yz::CommandLine commandLine = ReadCommandLine(argc, argv);
  switch (commandLine.outcome) {
    case yz::CommandLine::Outcome::Exit:
      std::fputs(commandLine.message.c_str(), stdout);
      return 0;
    case yz::CommandLine::Outcome::UsageError:
      std::fprintf(stderr, "yingzhou: %s\nTry 'yingzhou --help'.\n", yz::Printable(commandLine.message).c_str());
      return 2;
    case yz::CommandLine::Outcome::Run:
      break;
  }
  // Compiled-in addresses, the settings files, the options, the environment.
  std::string error;
  const std::optional<yz::Addresses> resolved = yz::ResolveAddresses(
      commandLine.addressOptions, [](const std::string& w) { std::fprintf(stderr, "yingzhou: %s\n", w.c_str()); },
      error);
  if (!resolved) {
    std::fprintf(stderr, "yingzhou: %s\n", yz::Printable(error).c_str());
    return 2;
  }
  const yz::Addresses& addresses = *resolved;
  if (const std::string noDisplay = yz::MissingDisplayMessage(commandLine); !noDisplay.empty()) {
    std::fputs(noDisplay.c_str(), stderr);
    return 1;
  }

  // The network side needs no display: the version notice travels while the
  // window is built, and holds the window back no longer than
  // yz::kStartupNoticeLimit from here.
  auto transfers = yz::MakeTransfers(workers, addresses);
  auto requests = std::make_shared<yz::RequestLog>();
  yz::NoticeReading notice = [&] {
    yz::Context reader{nullptr, nullptr, workers, addresses, transfers};
    reader.requests = requests;
    return yz::StartReadingNotice(reader);
  }();

  std::optional<yz::DisplayFailureGuard> displayGuard(std::in_place);
  QApplication app(argc, argv);
  displayGuard.reset();
  // The window's X11 class and Wayland app id: the desktop entry names both.
  QApplication::setApplicationName(QStringLiteral("yingzhou"));
  QApplication::setApplicationVersion(QString::fromLatin1(yz::build::kVersion));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(yz::build::kAppId));
  QApplication::setFont(yz::ControlFont(12, false));
  QApplication::setWindowIcon(yz::LogoIcon());
  QTranslator translation;
  if (!yz::InstallWindowTranslation(yz::LanguageFromEnvironment(), translation)) {
    std::fputs("yingzhou: the English texts could not be loaded; the window stays in Chinese\n", stderr);
  }
  // The program ends through EndProgram only (close button, window closed).
  QApplication::setQuitOnLastWindowClosed(false);

  auto ui = std::make_shared<yz::ControlModel>();
  // The player's pages go through the requests' proxy and trust their certificates.
  auto effects = std::make_shared<yz::QtEffects>(
      ui, yz::DefaultPlayerOptions(yz::PlayerNetworkArguments(addresses)));
  yz::Context ctx{ui, effects, workers, addresses, transfers};
  ctx.requests = requests;
  effects->SetExecutor(workers);

  int code = 0;
  {
    fonts.wait();
    auto window = std::make_unique<yz::MainWindow>(ui, std::make_shared<yz::ShellHandlers>(ctx), ctx.posterBytes);
    effects->SetWindow(window.get());
    // Why nothing shows, when the portal cannot be reached.
    yz::ReachNotice reach(addresses, ctx.requests, SettingsFileInUse(commandLine),
                          [](const std::string& line) { std::fprintf(stderr, "yingzhou: %s\n", line.c_str()); });
    window->SetNotice(reach.Text());
    QObject::connect(&reach, &yz::ReachNotice::changed, window.get(), &yz::MainWindow::SetNotice);
    yz::OnMainWindowCreated(ctx, std::move(notice));
    if (effects->EndRequested()) {
      code = effects->ExitCode();
    } else {
      window->FlushNow();
      window->show();
      // Once the window is up, what the start-up left free goes back.
      QTimer::singleShot(kStartupOverMs, [] { yz::ReturnFreeHeap(); });
      code = QApplication::exec();
      if (effects->EndRequested()) code = effects->ExitCode();
    }
    // No worker may outlive what it uses: release boxes they wait on, make
    // requests give up, join them all, then take the windows down.
    effects->ReleaseWaiting();
    workers->Shutdown();
    effects->ClosePlayer();
  }
  return code;
}
