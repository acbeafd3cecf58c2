// yingzhou-player: the player window as a program of its own. The window
// program starts it at the first play and drives it over stdin and stdout;
// only this program loads the web engine and a GL stack.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build_info.h"
#include "play/certificate_trust.h"
#include "play/engine_proxy.h"
#include "play/player/player_host.h"
#include "play/player_window.h"

namespace {

constexpr char kEngineFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

struct PlayerArguments {
  bool onTop = false;
  QRect beside;
  std::optional<std::string> proxy;  // none: the proxy environment
  std::string caFile;
  std::string caDir;
};

QRect ParseRect(const char* text) {
  int x = 0, y = 0, w = 0, h = 0;
  if (std::sscanf(text, "%d,%d,%d,%d", &x, &y, &w, &h) != 4) return {};
  return QRect(x, y, w, h);
}

// Our own options; everything else is left for Qt and the web engine.
PlayerArguments ReadArguments(int argc, char* argv[]) {
  PlayerArguments args;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--on-top") == 0) {
      args.onTop = true;
    } else if (std::strcmp(argv[i], "--beside") == 0 && hasValue) {
      args.beside = ParseRect(argv[++i]);
    } else if (std::strcmp(argv[i], "--proxy") == 0 && hasValue) {
      args.proxy = argv[++i];
    } else if (std::strcmp(argv[i], "--ca-file") == 0 && hasValue) {
      args.caFile = argv[++i];
    } else if (std::strcmp(argv[i], "--ca-dir") == 0 && hasValue) {
      args.caDir = argv[++i];
    }
  }
  return args;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The channel moves off stdin and stdout, which the web engine's own
  // processes would inherit: anything printed on stdout goes to stderr.
  const int commandFd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  const int answerFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (commandFd < 0 || answerFd < 0) return 1;
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nothing >= 0) {
    ::dup2(nothing, STDIN_FILENO);
    ::close(nothing);
  }
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  ::signal(SIGPIPE, SIG_IGN);  // a gone window program shows as a failed write

  const PlayerArguments args = ReadArguments(argc, argv);
  std::vector<char*> qtArgv(argv, argv + argc);
  // The web engine reads its own switches after this marker, but only from
  // QTWEBENGINE_CHROMIUM_FLAGS where that is set (Qt 6.4): they go to both.
  // Still one thread here, so the environment may change.
  std::string engineMarker = "--webEngineArgs";
  std::vector<std::string> engineSwitches = yz::EngineProxySwitches(args.proxy);
  if (!engineSwitches.empty()) {
    qtArgv.push_back(engineMarker.data());
    for (std::string& s : engineSwitches) qtArgv.push_back(s.data());
    if (const char* flags = std::getenv(kEngineFlagsVariable)) {
      std::string all = flags;
      for (const std::string& s : engineSwitches) all += " " + s;
      ::setenv(kEngineFlagsVariable, all.c_str(), 1);
    }
  }
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtArgv.size()) - 1;

  // Qt WebEngine needs OpenGL contexts shared from before the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(qtArgc, qtArgv.data());
  // The same window class as the window program: the desktop groups them.
  QApplication::setApplicationName(QStringLiteral("yingzhou"));
  QApplication::setApplicationVersion(QString::fromLatin1(yz::build::kVersion));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(yz::build::kAppId));
  QApplication::setQuitOnLastWindowClosed(false);

  QPointer<yz::PlayerWindow> window = new yz::PlayerWindow(args.onTop);
  auto trust = std::make_shared<yz::CertificateTrust>(args.caFile, args.caDir);
  if (!trust->Error().empty()) std::fprintf(stderr, "yingzhou-player: %s\n", trust->Error().c_str());
  if (!trust->Empty()) window->TrustAlso(trust);
  int code = 0;
  {
    yz::PlayerHost host(commandFd, answerFd, window, args.beside);
    QTimer::singleShot(0, &host, [&host] { host.SayReady(); });
    code = QApplication::exec();
  }
  delete window.data();
  return code;
}
