// How the GBK tables are laid out: shared by the program and the build-time
// tool that writes them (gbk_tables_gen.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace yz::detail::gbk {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLeads = 0xFE - kFirstLead + 1;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kTrails = 0xFE - kFirstTrail + 1;

// [lead - kFirstLead][trail - kFirstTrail]: the UTF-16 unit of each pair, 0
// when iconv refuses it or makes more than one unit.
using PairTable = std::array<char16_t, kLeads * kTrails>;
// One entry per UTF-16 unit: 0 when GBK lacks it, a byte value below 0x100
// for a single byte, else lead * 256 + trail.
using UnitTable = std::array<std::uint16_t, 0x10000>;

}  // namespace yz::detail::gbk
