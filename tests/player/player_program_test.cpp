// The player program as built, driven over its channel as the window
// program drives it, with pages and a proxy on 127.0.0.1: what its web
// engine requests, what it writes to stderr, how it starts.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "loopback_proxy.h"
#include "play/player_channel.h"
#include "sample_portal.h"
#include "wait_for.h"

namespace yz {
namespace {

// The web engine starts in the player: slow on a busy machine.
constexpr int kStartMs = 30000;

class PlayerProgram {
 public:
  explicit PlayerProgram(const QStringList& arguments,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(PLAYER_PROGRAM), arguments);
  }
  ~PlayerProgram() {
    process_.closeWriteChannel();  // the end of its commands ends the player
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(1000);
    }
  }
  PlayerProgram(const PlayerProgram&) = delete;
  PlayerProgram& operator=(const PlayerProgram&) = delete;

  void Send(const char* verb, const std::string& argument = {}) {
    const std::string line = channel::EncodeLine(verb, argument);
    process_.write(line.data(), static_cast<qint64>(line.size()));
  }
  // Waits for the player to write the answer "verb[ argument]".
  bool Answered(const std::string& answer, int timeoutMs = kStartMs) {
    return WaitFor([&] {
      Read();
      return std::find(answers_.begin(), answers_.end(), answer) != answers_.end();
    }, timeoutMs);
  }
  // Everything it wrote to stderr so far.
  const QByteArray& Errors() {
    Read();
    return errors_;
  }

 private:
  void Read() {
    const QByteArray out = process_.readAllStandardOutput();
    reader_.Append(std::string_view(out.constData(), static_cast<std::size_t>(out.size())));
    while (auto line = reader_.Next())
      answers_.push_back(line->argument.empty() ? line->verb : line->verb + " " + line->argument);
    errors_ += process_.readAllStandardError();
  }

  QProcess process_;
  channel::LineReader reader_;
  std::vector<std::string> answers_;
  QByteArray errors_;
};

// The environment without any proxy variable or desktop that would name one.
QProcessEnvironment WithoutProxies() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
    environment.remove(QString::fromLatin1(name));
  return environment;
}

// A page that writes terminal sequences to its console: a window title, the
// clipboard (OSC 52), clearing the screen, a C1 CSI.
const char kConsolePage[] = R"(<!doctype html><title>console</title><script>
console.error('title \x1b]0;owned\x07 clipboard \x1b]52;c;b3duZWQ=\x07 clear \x1b[2J csi \u009b31m');
console.warn('warned \x1b[31mred');
console.error('console-end');
</script>)";

class PlayerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    portal_.Server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<title>page</title>", "text/html");
    });
    portal_.Server().Get("/console", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kConsolePage, "text/html");
    });
    ASSERT_GT(portal_.Start(0), 0);
  }

  SamplePortal portal_{SamplePortal::Options{"/nonexistent", 0}};
};

// A play goes the way the requests go: through the proxy named, loopback
// addresses included, or through the one the environment names.
TEST_F(PlayerProgramTest, PlaysThroughTheRequestsProxy) {
  const std::string port = std::to_string(portal_.Port());
  struct Case {
    const char* name;
    bool named;  // --proxy, or http_proxy in the environment
    std::string address;
  } cases[] = {
      {"named", true, "http://127.0.0.1:" + port + "/page"},
      // The proxy reaches any host at 127.0.0.1: this one only through it.
      {"from the environment", false, "http://portal.test:" + port + "/page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LoopbackProxy proxy;
    ASSERT_GT(proxy.Port(), 0);
    QProcessEnvironment environment = WithoutProxies();
    QStringList arguments;
    if (c.named)
      arguments << QStringLiteral("--proxy") << QString::fromStdString(proxy.Address());
    else
      environment.insert(QStringLiteral("http_proxy"), QString::fromStdString(proxy.Address()));
    PlayerProgram player(arguments, environment);
    player.Send(channel::kShow, c.address);
    ASSERT_TRUE(player.Answered("done show")) << player.Errors().toStdString();
    const std::string expected = "GET " + c.address + " HTTP/1.1";
    const bool through = WaitFor([&] {
      const auto lines = proxy.RequestLines();
      return std::find(lines.begin(), lines.end(), expected) != lines.end();
    }, kStartMs);
    std::string seen;
    for (const std::string& line : proxy.RequestLines()) seen += line + "\n";
    EXPECT_TRUE(through) << "the proxy saw:\n" << seen << player.Errors().toStdString();
  }
}

// What a page writes to its console reaches stderr, and the terminal behind
// it, shown rather than obeyed: no title, clipboard or clearing sequence.
TEST_F(PlayerProgramTest, PageConsoleTextIsEscapedOnStderr) {
  PlayerProgram player({}, WithoutProxies());
  player.Send(channel::kShow, portal_.Base() + "/console");
  ASSERT_TRUE(WaitFor([&] { return player.Errors().contains("console-end"); }, kStartMs))
      << player.Errors().toPercentEncoding(" :;/\\[]=()'\n").toStdString();
  const QByteArray errors = player.Errors();
  // Shown here with its own bytes encoded: a failure must not reach this terminal either.
  const std::string encoded = errors.toPercentEncoding(" :;/\\[]=()'\n").toStdString();
  for (const char* raw : {"\x1b", "\x07", "\xc2\x9b"}) EXPECT_FALSE(errors.contains(raw)) << encoded;
  for (const char* shown : {"title \\x1B]0;owned\\x07", "clipboard \\x1B]52;c;b3duZWQ=\\x07", "clear \\x1B[2J",
                            "csi \\xC2\\x9B31m", "warned \\x1B[31mred"})
    EXPECT_TRUE(errors.contains(shown)) << shown << "\n" << encoded;
}

// A certificate file that would block a reader (a FIFO with no writer) is
// refused with one line, and the player starts without it.
TEST_F(PlayerProgramTest, FifoAsCertificateFileDoesNotHoldThePlayer) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("ca.pem"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QElapsedTimer clock;
  clock.start();
  PlayerProgram player({QStringLiteral("--ca-file"), fifo}, WithoutProxies());
  player.Send(channel::kShow, portal_.Base() + "/page");
  ASSERT_TRUE(player.Answered("done show", 10000)) << player.Errors().toStdString();
  std::printf("the player answered in %lld ms\n", static_cast<long long>(clock.elapsed()));
  EXPECT_TRUE(player.Errors().contains("yingzhou-player: " + fifo.toLocal8Bit() + ": not a regular file\n"))
      << player.Errors().toStdString();
}

}  // namespace
}  // namespace yz
