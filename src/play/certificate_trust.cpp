#include "play/certificate_trust.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <memory>
#include <vector>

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

}  // namespace

CertificateTrust::CertificateTrust(const std::string& caFile, const std::string& caDir)
    : securityLevel_(ClientSecurityLevel()) {
  if (caFile.empty() && caDir.empty()) return;
  X509_STORE* store = X509_STORE_new();
  if (!store) return;
  if (X509_STORE_load_locations(store, caFile.empty() ? nullptr : caFile.c_str(),
                                caDir.empty() ? nullptr : caDir.c_str()) != 1) {
    error_ = "cannot read the certificates in " + (caFile.empty() ? caDir : caFile);
    ERR_clear_error();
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
