// The certificates of the requests' bundle as the player applies them: the
// same rules as the requests' connections, and a bundle file checked before
// it is read.
#include "play/certificate_trust.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

namespace yz {
namespace {

// Runs the openssl program in `dir`; false when it is missing or fails.
bool OpenSsl(const QTemporaryDir& dir, const QStringList& arguments) {
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  if (openssl.isEmpty()) return false;
  QProcess process;
  process.setWorkingDirectory(dir.path());
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(openssl, arguments);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A certificate for player.test signed by a test authority, with its key of
// `bits`, signed with `digest`, with or without a subject alternative name.
bool MakeLeaf(const QTemporaryDir& dir, const QString& name, int bits, const QString& digest, bool altName) {
  const QString key = name + QStringLiteral(".key"), request = name + QStringLiteral(".csr");
  if (!OpenSsl(dir, {"req", "-newkey", QStringLiteral("rsa:%1").arg(bits), "-nodes", "-subj", "/CN=player.test",
                     "-keyout", key, "-out", request}))
    return false;
  QStringList sign = {"x509", "-req", "-in", request, "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                      "-days", "2", "-" + digest, "-out", name + QStringLiteral(".pem")};
  if (altName) sign << "-extfile" << "alt.ext";
  return OpenSsl(dir, sign);
}

// What the requests refuse (a SHA-1 signature, a key below the security
// level) and what the web engine refuses (a name only in the common name)
// the bundle does not vouch for either.
TEST(CertificateTrust, RefusesWeakAndCommonNameOnlyCertificates) {
  QTemporaryDir dir;
  QFile alt(dir.filePath(QStringLiteral("alt.ext")));
  ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
  alt.write("subjectAltName=DNS:player.test\n");
  alt.close();
  if (!OpenSsl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test Authority",
                     "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign",
                     "-keyout", "ca.key", "-out", "ca.pem"}))
    GTEST_SKIP() << "no openssl program";
  const CertificateTrust trust(dir.filePath(QStringLiteral("ca.pem")).toStdString(), "");
  ASSERT_FALSE(trust.Empty()) << trust.Error();
  const struct {
    const char* name;
    int bits;
    const char* digest;
    bool altName;
    bool accepted;
  } cases[] = {
      {"good", 2048, "sha256", true, true},
      {"sha1", 2048, "sha1", true, false},
      {"weak-key", 1024, "sha256", true, false},
      {"common-name-only", 2048, "sha256", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    ASSERT_TRUE(MakeLeaf(dir, name, c.bits, QString::fromLatin1(c.digest), c.altName));
    const auto chain = QSslCertificate::fromPath(dir.filePath(name + QStringLiteral(".pem")));
    ASSERT_EQ(chain.size(), 1);
    EXPECT_EQ(trust.Accepts(chain, QStringLiteral("player.test")), c.accepted);
    EXPECT_FALSE(trust.Accepts(chain, QStringLiteral("other.test")));
  }
}

// Anything but a regular file of a sane size is refused at once, named in
// the one line that says why, and adds no trust.
TEST(CertificateTrust, BundleIsCheckedBeforeItIsRead) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
  QFile huge(QString::fromStdString(path("huge.pem")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(CertificateTrust::kMaxBundleBytes + 1));  // sparse
  huge.close();
  QFile empty(QString::fromStdString(path("none.pem")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.write("no certificate here\n");
  empty.close();
  const struct {
    std::string file, error;
  } cases[] = {
      {path("fifo"), path("fifo") + ": not a regular file"},
      {path("folder"), path("folder") + ": not a regular file"},
      {path("huge.pem"), path("huge.pem") + ": larger than 16 MiB"},
      {path("missing.pem"), path("missing.pem") + ": cannot be opened: No such file or directory"},
      {path("none.pem"), path("none.pem") + ": holds no certificate"},
      {"/tmp/\x1B[2J.pem", "/tmp/\\x1B[2J.pem: cannot be opened: No such file or directory"},
  };
  for (const auto& c : cases) {
    const CertificateTrust trust(c.file, "");
    EXPECT_TRUE(trust.Empty()) << c.file;
    EXPECT_EQ(trust.Error(), c.error);
  }
}

}  // namespace
}  // namespace yz
