// The addresses a program runs with, from every source in order: the
// compiled-in ones, the system's settings files, the user's (or --config's),
// the command line; then, for what none of them set, the environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/context.h"
#include "core/address_options.h"
#include "core/settings_file.h"

namespace yz {

using Environment = std::function<const char*(const char* name)>;

// The certificate variables, read the way curl reads them, when neither a
// setting nor a flag named certificates: CURL_CA_BUNDLE names a bundle;
// without it SSL_CERT_DIR names a folder and SSL_CERT_FILE a bundle, as
// OpenSSL programs take them.
void ApplyCertificateEnvironment(Addresses& addresses, const Environment& environment);

// nullopt with `error` set ("--NAME: ...") when an option cannot be taken.
// Problems of the settings files go to `warn` as they are found; they stop
// nothing.
std::optional<Addresses> ResolveAddresses(const std::vector<AddressOption>& options, const WarningSink& warn,
                                          std::string& error);

}  // namespace yz
