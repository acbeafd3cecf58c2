/*
 * Resolves the addresses in layers. First the `--config` options are taken out and checked, and
 * the last one kept. Then the compiled-in defaults and settings files are loaded, and the other
 * command-line options are applied over them. Finally the certificate variables fill in what is
 * still unset, and an unusable certificate file is reported once.
 */
#include "core/program_addresses.h"

#include <cstdlib>

#include "core/settings_file.h"
#include "net/certificate_file.h"

namespace yz {

void ApplyCertificateEnvironment(Addresses& addresses, const Environment& environment) {
  // Any certificate file or folder already set, by a setting or a flag, leaves the environment
  // unread.
  if (!addresses.caFile.empty() || !addresses.caDir.empty()) return;
  auto value = [&](const char* name) {
    const char* v = environment(name);
    return std::string(v ? v : "");
  };
  // A non-empty `CURL_CA_BUNDLE` sets only the file; `SSL_CERT_DIR` and `SSL_CERT_FILE` are then
  // ignored.
  if (std::string bundle = value("CURL_CA_BUNDLE"); !bundle.empty()) {
    addresses.caFile = bundle;
    return;
  }
  // Either may stay empty when its variable is unset.
  addresses.caDir = value("SSL_CERT_DIR");
  addresses.caFile = value("SSL_CERT_FILE");
}

std::optional<Addresses> ResolveAddresses(const std::vector<AddressOption>& options, const WarningSink& warn,
                                          std::string& error) {
  const std::string configName(OptionOf(OptionKey::Config).name);
  std::string configFile;
  std::vector<AddressOption> rest;
  for (const AddressOption& o : options) {
    if (o.key != configName) {
      rest.push_back(o);
      continue;
    }
    Addresses unused;
    // Only checks the name (no control bytes, not empty); `unused` absorbs the call's no-op.
    if (!ApplyOption(OptionOf(OptionKey::Config), o.value, unused, error)) {
      error = "--" + error;
      return std::nullopt;
    }
    configFile = o.value;  // the last one counts
  }
  Addresses addresses = AddressesWithSettings(warn, configFile);
  // Command-line options go on last, over every settings file.
  if (!ApplyAddressOptions(rest, addresses, error)) return std::nullopt;
  ApplyCertificateEnvironment(addresses, [](const char* name) { return std::getenv(name); });
  // Said once here; every request that needs the file fails with the same reason.
  if (!addresses.caFile.empty()) {
    if (std::string problem = net::CertificateFileProblem(addresses.caFile); !problem.empty())
      warn(addresses.caFile + ": " + problem + "; no request can use it");
  }
  return addresses;
}

}  // namespace yz
