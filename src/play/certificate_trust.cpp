#include "play/certificate_trust.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QHostAddress>
#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include "core/address_options.h"

namespace yz {

namespace {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

X509Ptr FromQt(const QSslCertificate& certificate) {
  const QByteArray der = certificate.toDer();
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
  return X509Ptr(d2i_X509(nullptr, &bytes, der.size()));
}

// The security level OpenSSL's configuration gives a TLS client, as the
// requests' connections get it: it rules out weak keys and SHA-1 signatures.
int ClientSecurityLevel() {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (!context) return 2;  // OpenSSL 3's built-in default
  const int level = SSL_CTX_get_security_level(context);
  SSL_CTX_free(context);
  return level;
}

// The bundle's bytes, through one descriptor checked before it is read: a
// FIFO or a device would hold the player, a huge file swamp it.
bool ReadBundle(const std::string& path, std::string& bytes, std::string& error) {
  const std::string shown = Printable(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = shown + ": cannot be opened: " + std::error_code(errno, std::generic_category()).message();
    return false;
  }
  struct stat status {};
  bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (!ok) {
    error = shown + ": not a regular file";
  } else if (status.st_size > CertificateTrust::kMaxBundleBytes) {
    error = shown + ": larger than 16 MiB";
    ok = false;
  }
  // Read to its end, but no further than the cap should it grow meanwhile.
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = shown + ": cannot be read: " + std::error_code(errno, std::generic_category()).message();
      ok = false;
    } else if (n == 0) {
      break;
    } else if (bytes.size() + static_cast<std::size_t>(n) > CertificateTrust::kMaxBundleBytes) {
      error = shown + ": larger than 16 MiB";
      ok = false;
    } else {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

// Adds the PEM certificates and revocation lists of `bytes`; how many
// certificates there were.
int AddBundle(X509_STORE* store, const std::string& bytes) {
  BIO* in = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  if (!in) return 0;
  STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  int certificates = 0;
  for (int i = 0; infos && i < sk_X509_INFO_num(infos); ++i) {
    X509_INFO* info = sk_X509_INFO_value(infos, i);
    if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1) ++certificates;
    if (info->crl) X509_STORE_add_crl(store, info->crl);
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  return certificates;
}

}  // namespace

CertificateTrust::CertificateTrust(const std::string& caFile, const std::string& caDir)
    : securityLevel_(ClientSecurityLevel()) {
  if (caFile.empty() && caDir.empty()) return;
  std::string bundle;
  if (!caFile.empty() && !ReadBundle(caFile, bundle, error_)) return;
  X509_STORE* store = X509_STORE_new();
  if (!store) return;
  bool ok = true;
  if (!caFile.empty() && AddBundle(store, bundle) == 0) {
    error_ = Printable(caFile) + ": holds no certificate";
    ok = false;
  }
  if (ok && !caDir.empty() && X509_STORE_load_path(store, caDir.c_str()) != 1) {
    error_ = Printable(caDir) + ": cannot be used as a folder of certificates";
    ok = false;
  }
  ERR_clear_error();
  if (!ok) {
    X509_STORE_free(store);
    return;
  }
  store_ = store;
}

CertificateTrust::~CertificateTrust() {
  if (store_) X509_STORE_free(store_);
}

bool CertificateTrust::Accepts(const QList<QSslCertificate>& chain, const QString& host) const {
  if (!store_ || chain.isEmpty() || host.isEmpty()) return false;
  X509Ptr leaf = FromQt(chain.first());
  if (!leaf) return false;
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  std::vector<X509Ptr> held;
  for (qsizetype i = 1; i < chain.size(); ++i) {
    if (X509Ptr c = FromQt(chain[i])) {
      sk_X509_push(untrusted, c.get());
      held.push_back(std::move(c));
    }
  }
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  bool ok = false;
  if (ctx && X509_STORE_CTX_init(ctx, store_, leaf.get(), untrusted) == 1) {
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
    const QByteArray name = host.toUtf8();
    // The names a certificate is for are in its subject alternative names
    // only, as browsers read it; its common name is never taken for one.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    if (QHostAddress(host).isNull())
      X509_VERIFY_PARAM_set1_host(param, name.constData(), static_cast<size_t>(name.size()));
    else
      X509_VERIFY_PARAM_set1_ip_asc(param, name.constData());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM_set_auth_level(param, securityLevel_);
    ok = X509_verify_cert(ctx) == 1;
  }
  X509_STORE_CTX_free(ctx);
  sk_X509_free(untrusted);
  ERR_clear_error();
  return ok;
}

}  // namespace yz
