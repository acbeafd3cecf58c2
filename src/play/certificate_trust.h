// The certificates the requests trust (a bundle file, a hashed folder),
// applied to the player's pages: the web engine keeps its own trust store,
// so a certificate it refuses is accepted when its chain verifies against
// these for the page's host.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <string>

struct x509_store_st;

namespace yz {

class CertificateTrust {
 public:
  static constexpr long kMaxBundleBytes = 16L * 1024 * 1024;

  // Empty names add nothing. A bundle that is not a regular file of at most
  // kMaxBundleBytes, or cannot be read, adds nothing either; Error() says
  // why in one line that starts with the file's name.
  CertificateTrust(const std::string& caFile, const std::string& caDir);
  ~CertificateTrust();
  CertificateTrust(const CertificateTrust&) = delete;
  CertificateTrust& operator=(const CertificateTrust&) = delete;

  bool Empty() const { return !store_; }
  const std::string& Error() const { return error_; }
  // Whether `chain` (the server's certificate first) is good for `host`
  // under these certificates alone, now: at OpenSSL's configured security
  // level for a TLS client, as the requests' connections are, and with the
  // host among the certificate's alternative names, as the web engine has
  // it (never its common name).
  bool Accepts(const QList<QSslCertificate>& chain, const QString& host) const;

 private:
  int securityLevel_;
  x509_store_st* store_ = nullptr;
  std::string error_;
};

}  // namespace yz
