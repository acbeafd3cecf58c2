/*
 * Checks and applies one address option at a time. `Problem` rejects a value for its key.
 * `ApplyOption` then writes the value into `Addresses`, trimming trailing slashes from base
 * addresses and converting UTF-8 to the text type. `ApplyAddress` serves settings-file keys and
 * `ApplyAddressOptions` serves command-line lists; both look the key up in the option table first.
 * `Printable` escapes control bytes so a bad key can be shown in a message.
 */
#include "core/address_options.h"

#include <algorithm>

#include "net/request_address.h"

namespace yz {
namespace {

bool IsHttpAddress(const std::string& s) {
  // `rfind` from position 0 matches only at the start, so this is a prefix test.
  return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 8 && s.back() == '/') s.pop_back();
  return s;
}

// C0 controls and DEL; the byte is read unsigned, so UTF-8 bytes at 0x80 and above pass.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Why `value` cannot be what `option` names; empty when it can.
std::string Problem(const OptionSpec& option, const std::string& value) {
  // Checked before the key, so control bytes are refused for every option, `Config` included.
  if (std::any_of(value.begin(), value.end(), IsControl)) return "the value holds a control character";
  switch (option.key) {
    case OptionKey::Portal:
    case OptionKey::SearchHost:
    case OptionKey::Notice:
    case OptionKey::Lines:
      return IsHttpAddress(value) ? "" : "the address must start with http:// or https://";
    case OptionKey::Proxy:
      // An empty proxy is accepted and stored as is.
      return value.empty() || net::IsProxyAddress(value) ? "" : "not a proxy address ([SCHEME://]HOST[:PORT])";
    case OptionKey::CaFile:
    case OptionKey::Config:
      return value.empty() ? "names no file" : "";
  }
  // Reached only for a key value outside the cases above.
  return {};
}

}  // namespace

std::string Printable(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto hex = [&](std::string& out, unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // At the last byte `next` is 0, so a trailing 0xC2 is copied unchanged.
    const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (IsControl(s[i])) {
      hex(out, b);
    } else if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // A C1 control in UTF-8: some terminals take U+009B for CSI.
      hex(out, b);
      hex(out, next);
      // The second byte is already written, so the loop skips it.
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool ApplyOption(const OptionSpec& option, const std::string& value, Addresses& addresses, std::string& error) {
  if (std::string problem = Problem(option, value); !problem.empty()) {
    error = std::string(option.name) + ": " + problem;
    return false;
  }
  switch (option.key) {
    case OptionKey::Portal:
      addresses.portalBase = Utf8ToText(WithoutTrailingSlash(value));
      break;
    case OptionKey::SearchHost:
      addresses.searchHost = Utf8ToText(WithoutTrailingSlash(value));
      break;
    case OptionKey::Notice:
      addresses.notice = Utf8ToText(value);
      break;
    case OptionKey::Lines:
      // One base address sets all four play lines.
      addresses.lineDefault = addresses.line1 = addresses.line2 = addresses.line3 =
          Utf8ToText(WithoutTrailingSlash(value));
      break;
    case OptionKey::Proxy:
      addresses.proxy = value;
      break;
    case OptionKey::CaFile:
      addresses.caFile = value;
      // A certificate file clears any certificate folder.
      addresses.caDir.clear();
      break;
    // Already checked for an empty name above; nothing in `addresses` changes.
    case OptionKey::Config:
      break;
  }
  return true;
}

bool ApplyAddress(std::string_view key, const std::string& value, Addresses& addresses, std::string& error) {
  const OptionSpec* option = FindOption(key);
  // The config key has `inSettingsFile` false, so a settings file cannot name another settings
  // file.
  if (!option || !option->inSettingsFile) {
    error = "unknown setting '" + Printable(key) + "'";
    return false;
  }
  return ApplyOption(*option, value, addresses, error);
}

bool ApplyAddressOptions(const std::vector<AddressOption>& options, Addresses& addresses,
                         std::string& error) {
  for (const AddressOption& o : options) {
    const OptionSpec* option = FindOption(o.key);
    if (!option) {
      error = "--unknown setting '" + Printable(o.key) + "'";
      return false;
    }
    if (!ApplyOption(*option, o.value, addresses, error)) {
      // Prefixing the "NAME: problem" text gives "--NAME: problem".
      error = "--" + error;
      return false;
    }
  }
  return true;
}

}  // namespace yz
