// Writes the GBK tables of the text layer, from iconv's CP936, as a C++
// include: run at build time, so that the program builds none at start-up.
//   yz_gbk_tables_gen OUTPUT
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "gbk_table_layout.h"

namespace {

using namespace yz::detail::gbk;

// Decodes every pair of `pairs` with `cd` (CP936 to UTF-16LE), a slice at
// a time, and hands each pair that makes exactly one UTF-16 unit outside the
// surrogates to `take(index of the pair, unit)`; a pair iconv refuses is
// skipped. Slices stay short because a refusal costs iconv a pass over all the
// input it was given.
template <class Take>
void DecodePairs(iconv_t cd, std::vector<char>& pairs, Take take) {
  constexpr std::size_t kSlice = 64;  // pairs
  char out[kSlice * 4];               // a pair makes at most a surrogate pair
  std::size_t done = 0;               // input bytes consumed or skipped
  while (done < pairs.size()) {
    char* src = pairs.data() + done;
    std::size_t left = std::min(pairs.size() - done, kSlice * 2);
    const std::size_t given = left;
    char* dst = out;
    std::size_t room = sizeof out;
    const bool refused = iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1);
    const int error = errno;
    std::size_t index = done / 2;
    for (const char* o = out; o + 1 < dst; ++index) {
      const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(o[0]) | static_cast<unsigned char>(o[1]) << 8);
      const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
      if (!surrogate) take(index, unit);
      o += surrogate ? 4 : 2;  // a high surrogate is followed by its partner
    }
    done += given - left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (refused && error != E2BIG) done += 2;  // the pair at `done` is not a character
  }
}

std::unique_ptr<PairTable> BuildTable() {
  auto table = std::make_unique<PairTable>();
  table->fill(0);
  iconv_t cd = iconv_open("UTF-16LE", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  std::vector<char> in;
  std::vector<std::size_t> slots;  // table slot of each input pair
  for (unsigned lead = kFirstLead; lead <= 0xFE; ++lead) {
    for (unsigned trail = kFirstTrail; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      in.push_back(static_cast<char>(lead));
      in.push_back(static_cast<char>(trail));
      slots.push_back((lead - kFirstLead) * kTrails + (trail - kFirstTrail));
    }
  }
  DecodePairs(cd, in, [&](std::size_t index, char16_t unit) { (*table)[slots[index]] = unit; });
  iconv_close(cd);
  return table;
}

// The decoding table turned round, with the single-byte characters from
// iconv: GBK maps one to one.
std::unique_ptr<UnitTable> BuildUnitTable(const PairTable& pairs) {
  auto table = std::make_unique<UnitTable>();
  table->fill(0);
  for (unsigned cp = 0; cp < 0x80; ++cp) (*table)[cp] = static_cast<uint16_t>(cp);
  for (std::size_t slot = 0; slot < pairs.size(); ++slot) {
    const char16_t unit = pairs[slot];
    if (unit < 0x80 || (*table)[unit] != 0) continue;
    (*table)[unit] = static_cast<uint16_t>((kFirstLead + slot / kTrails) << 8 | (kFirstTrail + slot % kTrails));
  }
  iconv_t cd = iconv_open("UTF-16LE", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    char* src = &in;
    std::size_t left = 1;
    unsigned char out[8];
    char* dst = reinterpret_cast<char*>(out);
    std::size_t room = sizeof out;
    const bool converted = iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) && left == 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (!converted || sizeof out - room != 2) continue;
    const char16_t unit = static_cast<char16_t>(out[0] | (out[1] << 8));
    if (unit >= 0x80 && (unit < 0xD800 || unit > 0xDFFF) && (*table)[unit] == 0) (*table)[unit] = static_cast<uint16_t>(byte);
  }
  iconv_close(cd);
  return table;
}

template <class Table>
bool Write(std::FILE* out, const char* type, const char* name, const Table& table) {
  std::fprintf(out, "inline constexpr std::array<%s, %zu> %s = {{", type, table.size(), name);
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n" : "", static_cast<unsigned>(table[i]));
  }
  return std::fprintf(out, "\n}};\n") > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: yz_gbk_tables_gen OUTPUT\n");
    return 2;
  }
  const std::unique_ptr<PairTable> pairs = BuildTable();
  const std::unique_ptr<UnitTable> units = BuildUnitTable(*pairs);
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Generated at build time from iconv's CP936 by yz_gbk_tables_gen.\n");
  // [lead - 0x81][trail - 0x40]: the UTF-16 unit of each pair, 0 for none.
  const bool written = Write(out, "char16_t", "kGbkPairs", *pairs) &&
                       Write(out, "std::uint16_t", "kGbkUnits", *units);
  return std::fclose(out) == 0 && written ? 0 : 1;
}
