/*
 * Holds the parts of the page readers that do not depend on the row: forms compiled into pieces
 * and filled from a match, block markers prepared and cut out of a page, miss messages and reader
 * addresses. CompileForm runs once per field when a reader is built. FillForm runs for each row
 * and reads groups from that read's matcher. PrepareBlock runs once per reader, and CutBlock runs
 * on each page before any pattern; the miss it records names the absent marker.
 */
#include "portal/page_reader.h"

#include <array>

#include "controls/page_requests.h"
#include "portal/episodes.h"
#include "portal/readers.h"

namespace yz {

using namespace literals;

namespace {

// As TextBetween reads a marker.
Text WithQuotes(const Text& marker) {
  // Only the quote token is rewritten; every "#引号" in the marker becomes a double quote.
  return ReplaceMany(marker, std::nullopt, 1, true, {{"#引号"_gbk, "\""}});
}

}  // namespace

std::vector<FormPiece> CompileForm(std::string_view utf8Form) {
  std::vector<FormPiece> pieces;
  std::string literal;
  auto flush = [&] {
    // Literal bytes are gathered and converted together, so a multi-byte UTF-8 character is never
    // split across pieces.
    if (!literal.empty()) pieces.push_back({FormPiece::Literal, Utf8ToText(literal), 0});
    literal.clear();
  };
  for (std::size_t i = 0; i < utf8Form.size(); ++i) {
    const std::string_view rest = utf8Form.substr(i);
    // Example: "${title}第$1集" compiles to InputTitle, literal "第", group 1, literal "集".
    if (rest.starts_with("${title}") || rest.starts_with("${label}")) {
      flush();
      pieces.push_back({rest[2] == 't' ? FormPiece::InputTitle : FormPiece::InputLabel, {}, 0});
      // Seven here plus the loop's step skip all eight characters of the token.
      i += 7;
    } else if (rest.size() > 1 && rest[0] == '$' && rest[1] >= '0' && rest[1] <= '9') {
      flush();
      int group = 0;
      while (i + 1 < utf8Form.size() && utf8Form[i + 1] >= '0' && utf8Form[i + 1] <= '9')
        group = group * 10 + (utf8Form[++i] - '0');
      pieces.push_back({FormPiece::Group, {}, group});
    } else {
      literal += utf8Form[i];
    }
  }
  flush();
  return pieces;
}

namespace {

std::string_view PieceText(const FormPiece& p, const RegexMatcher& m, int match, const ReadInput& input) {
  switch (p.kind) {
    case FormPiece::Literal: return p.literal;
    case FormPiece::InputTitle: return input.title;
    case FormPiece::InputLabel: return input.label;
    case FormPiece::Group: return m.SubMatchView(match, p.group);
  }
  return {};
}

}  // namespace

Text FillForm(const std::vector<FormPiece>& pieces, const RegexMatcher& m, int match,
              const ReadInput& input, GroupClean clean) {
  // With a clean function, only group text passes through it; literals and ReadInput texts are
  // appended as they are.
  if (clean) {
    Text out;
    for (const FormPiece& p : pieces) {
      std::string_view text = PieceText(p, m, match, input);
      if (p.kind == FormPiece::Group) {
        out += clean(text);
      } else {
        out += text;
      }
    }
    return out;
  }
  // Sized once, then copied in: rows are made by the thousand.
  std::array<std::string_view, 8> parts;
  // Forms with more than eight pieces do not fit the array and are appended directly without the
  // single reserve.
  if (pieces.size() > parts.size()) {
    Text out;
    for (const FormPiece& p : pieces) out += PieceText(p, m, match, input);
    return out;
  }
  std::size_t size = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) size += (parts[i] = PieceText(pieces[i], m, match, input)).size();
  Text out;
  out.reserve(size);
  for (std::size_t i = 0; i < pieces.size(); ++i) out += parts[i];
  return out;
}

std::string DescribeMiss(const ReadMiss& miss) {
  // Both block steps share one message, which names the marker that was searched for.
  if (miss.step == ReadStep::PatternMissed) return "pattern matched 0 times";
  return "marker '" + miss.marker + "' not found";
}

PreparedBlock PrepareBlock(const char* start, const char* end) {
  PreparedBlock block;
  block.start = WithQuotes(Utf8ToText(start));
  block.end = WithQuotes(Utf8ToText(end));
  block.startUtf8 = TextToUtf8(block.start);
  block.endUtf8 = TextToUtf8(block.end);
  return block;
}

namespace {

struct BlockSpan {
  std::size_t at = 0, length = 0;
};

// As TextBetween: the end marker is looked for after the start marker.
std::optional<BlockSpan> FindBlock(const Text& page, const PreparedBlock& block, ReadMiss& miss) {
  // FindText's position is 1-based and 0 means absent, as the checks and the body - 1 below rely
  // on.
  const std::size_t start = FindText(page, block.start);
  if (start == 0) {
    miss = {ReadStep::BlockStartMissing, block.startUtf8};
    return std::nullopt;
  }
  const std::size_t body = start + block.start.size();
  const std::size_t end = FindText(page, block.end, body);
  if (end == 0) {
    miss = {ReadStep::BlockEndMissing, block.endUtf8};
    return std::nullopt;
  }
  // Example: page "xxSabcE" with markers S and E gives start 3, body 4 and end 7, so the span is
  // at 3 with length 3, "abc".
  return BlockSpan{body - 1, end - body};
}

}  // namespace

std::optional<Text> CutBlock(const Text& page, const PreparedBlock& block, ReadMiss& miss) {
  // An empty end marker gives the whole page, even when a start marker is set.
  if (block.end.empty()) return page;
  std::optional<BlockSpan> span = FindBlock(page, block, miss);
  if (!span) return std::nullopt;
  return page.substr(span->at, span->length);
}

std::optional<Text> CutBlock(Text&& page, const PreparedBlock& block, ReadMiss& miss) {
  if (block.end.empty()) return std::move(page);
  std::optional<BlockSpan> span = FindBlock(page, block, miss);
  if (!span) return std::nullopt;
  // Cut in the page's own storage.
  page.erase(span->at + span->length);
  page.erase(0, span->at);
  return std::move(page);
}

Text ReaderAddress(const PageAddress& address, const Addresses& addresses, const ReadInput& input) {
  switch (address.from) {
    case AddressFrom::PortalPath:
      return PortalPageAddress(addresses, address.path);
    case AddressFrom::SearchPage:
      return SearchPageAddress(addresses, input.typed);
    case AddressFrom::DetailPage:
      return input.detailAddress;
    case AddressFrom::EpisodePage:
      return EpisodePageAddress(addresses.portalBase, input.siteCode, SeriesId(input.detailAddress),
                                address.category);
  }
  // Reached only for a value outside the enum's cases; the empty address means it cannot be
  // formed.
  return {};
}

}  // namespace yz
