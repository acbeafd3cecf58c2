// Where a program's certificates and proxy come from, in order.
#include "core/program_addresses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace yz {
namespace {

TEST(ProgramAddresses, CertificateVariablesAsCurlReadsThem) {
  using Variables = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    std::string setFile;  // from a setting or flag
    Variables variables;
    std::string caFile, caDir;
  };
  for (const Case& c : {
           // CURL_CA_BUNDLE wins over the other two and leaves caDir empty, while SSL_CERT_FILE
           // and SSL_CERT_DIR apply together. An empty variable counts as unset. A file from a
           // setting or flag beats every variable, SSL_CERT_DIR included.
           Case{"nothing", "", {}, "", ""},
           Case{"curl_bundle_first", "", {{"CURL_CA_BUNDLE", "/c.pem"}, {"SSL_CERT_FILE", "/s.pem"}, {"SSL_CERT_DIR", "/d"}},
                "/c.pem", ""},
           Case{"openssl_pair", "", {{"SSL_CERT_FILE", "/s.pem"}, {"SSL_CERT_DIR", "/d"}}, "/s.pem", "/d"},
           Case{"openssl_dir_alone", "", {{"SSL_CERT_DIR", "/d"}}, "", "/d"},
           Case{"empty_is_unset", "", {{"CURL_CA_BUNDLE", ""}, {"SSL_CERT_FILE", "/s.pem"}}, "/s.pem", ""},
           Case{"setting_beats_all", "/set.pem", {{"CURL_CA_BUNDLE", "/c.pem"}, {"SSL_CERT_DIR", "/d"}}, "/set.pem", ""},
       }) {
    Addresses a;
    a.caFile = c.setFile;
    // The lookup answers like getenv from the case's map: nullptr when the variable is absent,
    // otherwise a pointer into the map, which outlives the call.
    ApplyCertificateEnvironment(a, [&](const char* name) -> const char* {
      auto it = c.variables.find(name);
      return it == c.variables.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(a.caFile, c.caFile) << c.name;
    EXPECT_EQ(a.caDir, c.caDir) << c.name;
  }
}

TEST(ProgramAddresses, RefusesAnEmptyConfigAndLeavesTheProxyToTheEnvironment) {
  std::vector<std::string> warnings;
  const WarningSink warn = [&](const std::string& w) { warnings.push_back(w); };
  std::string error;
  // A config option with an empty value fails the whole resolution: no Addresses comes back, and
  // the error names --config.
  EXPECT_FALSE(ResolveAddresses({{"config", ""}}, warn, error));
  EXPECT_EQ(error, "--config: names no file");
  const std::optional<Addresses> a = ResolveAddresses({{"portal", "http://p"}}, warn, error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->portalBase, "http://p");
  EXPECT_FALSE(a->proxy);  // no setting: curl reads the proxy variables itself
}

}  // namespace
}  // namespace yz
