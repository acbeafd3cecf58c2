// A page reader as data: its name, how its address is formed, the markers of
// the block it reads, its pattern(s) and which group fills which field of its
// typed row. One runner (Read) runs any reader over a page and returns the
// rows, or, when it finds none, the step that missed. No network, no control
// layer: any bytes are valid input.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/regex_matcher.h"
#include "text/text.h"

namespace yz {

struct Addresses;

// What a reader's address and rows are formed from besides its page: the
// title the user typed or opened.
struct ReadInput {
  Text typed{};          // search: the text searched for
  Text detailAddress{};  // the opened title's detail page, a whole address
  Text siteCode{};       // episodes: the site asked for
  Text title{};          // episodes: put before each episode's number
  Text label{};          // movie sources: put before each source's name
  // The list whose row named detailAddress (a search result's): its page's
  // origin judges where the address may lead (see FetchListPageFor).
  std::string namedIn{};
};

// How a reader's address is formed.
enum class AddressFrom {
  PortalPath,   // the portal base + `path`
  SearchPage,   // the search host's page for ReadInput::typed
  DetailPage,   // ReadInput::detailAddress as it is
  EpisodePage,  // the portal's switch-site page for the series, `category` 2 or 4
};
struct PageAddress {
  AddressFrom from = AddressFrom::DetailPage;
  const char* path = "";      // PortalPath
  const char* category = "";  // EpisodePage
};

// The text a group leaves in a field may be cleaned first (a site code to its
// name, a paid mark dropped, a query cut off).
using GroupClean = Text (*)(std::string_view group);

// One field of a row: its form, UTF-8, in which "$N" stands for group N of the
// match, "${title}" and "${label}" for those of the ReadInput, and anything
// else for itself.
template <class Row>
struct FieldForm {
  Text Row::*field;
  const char* form;
  GroupClean clean = nullptr;
};

template <class Row>
struct RowPattern {
  const char* pattern;  // UTF-8
  std::vector<FieldForm<Row>> fields{};
};

enum class MatchesTaken {
  All,   // one row per match, in page order
  Last,  // one row, from the last match
};

template <class Row>
struct ReaderDefinition {
  const char* name;  // as check-portal names it
  PageAddress address;
  // The block read: from the first `blockStart` to the next `blockEnd` after
  // it ("#引号" stands for '"'); the whole page when blockEnd is empty.
  const char* blockStart = "";
  const char* blockEnd = "";
  bool unescapeFirst = false;  // escapes decoded before the block is cut
  std::vector<RowPattern<Row>> patterns{};
  MatchesTaken taken = MatchesTaken::All;
  // Rows 1..fixedRows from matches 1..fixedRows, empty groups where the page
  // has fewer; 0: one row per match.
  int fixedRows = 0;
};

// ---- the runner's parts that do not depend on the row ----

// A form compiled once: literals converted to program text.
struct FormPiece {
  enum Kind { Literal, Group, InputTitle, InputLabel } kind = Literal;
  Text literal;
  int group = 0;
};
std::vector<FormPiece> CompileForm(std::string_view utf8Form);
Text FillForm(const std::vector<FormPiece>& pieces, const RegexMatcher& m, int match,
              const ReadInput& input, GroupClean clean);

// The step of a read that found no rows.
enum class ReadStep { BlockStartMissing, BlockEndMissing, PatternMissed };
struct ReadMiss {
  ReadStep step = ReadStep::PatternMissed;
  std::string marker;  // UTF-8, as searched for
};
// "marker 'var serverdata' not found", "pattern matched 0 times".
std::string DescribeMiss(const ReadMiss& miss);

struct PreparedBlock {
  Text start, end;  // program text, quote token replaced
  std::string startUtf8, endUtf8;
};
PreparedBlock PrepareBlock(const char* start, const char* end);
// The block of `page` the markers enclose; a miss when a marker is absent.
std::optional<Text> CutBlock(const Text& page, const PreparedBlock& block, ReadMiss& miss);
std::optional<Text> CutBlock(Text&& page, const PreparedBlock& block, ReadMiss& miss);

// The reader's page address; empty when it cannot be formed.
Text ReaderAddress(const PageAddress& address, const Addresses& addresses, const ReadInput& input);

// ---- a reader ready to run ----

template <class Row>
struct ReadResult {
  std::vector<Row> rows;
  int matches = 0;                // matches of every pattern (fixed rows: at most fixedRows)
  std::optional<ReadMiss> miss;   // set when no pattern matched
};

template <class Row>
class PageReader {
 public:
  explicit PageReader(const ReaderDefinition<Row>& d)
      : name_(d.name), address_(d.address), block_(PrepareBlock(d.blockStart, d.blockEnd)),
        unescapeFirst_(d.unescapeFirst), taken_(d.taken), fixedRows_(d.fixedRows) {
    for (const RowPattern<Row>& p : d.patterns) {
      Pattern prepared{RegexPattern(Utf8ToText(p.pattern)), {}};
      for (const FieldForm<Row>& f : p.fields) prepared.fields.push_back({f.field, CompileForm(f.form), f.clean});
      patterns_.push_back(std::move(prepared));
    }
  }

  const char* Name() const { return name_; }
  std::size_t PatternCount() const { return patterns_.size(); }
  Text Address(const Addresses& addresses, const ReadInput& input) const {
    return ReaderAddress(address_, addresses, input);
  }

  // Every pattern in turn over the page's block; the rows in pattern order.
  ReadResult<Row> Read(const Text& page, const ReadInput& input = {}) const {
    ReadResult<Row> result;
    ReadMiss miss;
    std::optional<Text> block =
        unescapeFirst_ ? CutBlock(UnescapeText(page), block_, miss) : CutBlock(page, block_, miss);
    if (!block) {
      result.miss = miss;
      if (fixedRows_ > 0) AddRows(RegexMatcher(), 0, input, result);  // the empty rows
      return result;
    }
    if (patterns_.size() == 1) {
      // One pattern: the matcher may run on the bytes without converting them.
      ReadPattern(0, std::move(*block), input, result);
    } else {
      const RegexSubject subject(std::move(*block));
      for (std::size_t i = 0; i < patterns_.size(); ++i) ReadPattern(i, subject, input, result);
    }
    if (result.matches == 0) result.miss = ReadMiss{};
    return result;
  }

  // One pattern over a whole page converted before (readers without a block).
  ReadResult<Row> Read(std::size_t pattern, const RegexSubject& page, const ReadInput& input = {}) const {
    ReadResult<Row> result;
    ReadPattern(pattern, page, input, result);
    if (result.matches == 0) result.miss = ReadMiss{};
    return result;
  }

  // The same, each row handed to `onRow` as soon as its match is found, so
  // that what follows a row need not wait for the rest of the page; false
  // from `onRow` ends the read. Returns the matches read.
  int Read(std::size_t pattern, const RegexSubject& page, const std::function<bool(Row&&)>& onRow,
           const ReadInput& input = {}) const {
    if (taken_ != MatchesTaken::All || fixedRows_ > 0) {  // rows known only at the end
      ReadResult<Row> all = Read(pattern, page, input);
      for (Row& row : all.rows) {
        if (!onRow(std::move(row))) break;
      }
      return all.matches;
    }
    RegexMatcher m;
    int read = 0;
    m.Create(patterns_[pattern].pattern, page, [&](const RegexMatcher& found, int match) {
      read = match;
      return onRow(MakeRow(found, pattern, match, input));
    });
    return read;
  }

 private:
  struct Field {
    Text Row::*field;
    std::vector<FormPiece> pieces;
    GroupClean clean;
  };
  struct Pattern {
    RegexPattern pattern;  // compiled once, shared by every read
    std::vector<Field> fields;
  };

  // `subject`: a Text or a RegexSubject.
  template <class Subject>
  void ReadPattern(std::size_t index, Subject&& subject, const ReadInput& input,
                   ReadResult<Row>& result) const {
    RegexMatcher m;
    m.Create(patterns_[index].pattern, std::forward<Subject>(subject));
    AddRows(m, index, input, result);
  }

  void AddRows(const RegexMatcher& m, std::size_t index, const ReadInput& input,
               ReadResult<Row>& result) const {
    const int count = m.MatchCount();
    int first = 1, last = count;
    if (fixedRows_ > 0) {
      last = fixedRows_;
      result.matches += count < fixedRows_ ? count : fixedRows_;
    } else {
      if (taken_ == MatchesTaken::Last) first = count;
      result.matches += count;
    }
    if (last < first || last < 1) return;
    result.rows.reserve(result.rows.size() + static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) result.rows.push_back(MakeRow(m, index, i, input));
  }

  Row MakeRow(const RegexMatcher& m, std::size_t index, int match, const ReadInput& input) const {
    Row row{};
    for (const Field& f : patterns_[index].fields) row.*(f.field) = FillForm(f.pieces, m, match, input, f.clean);
    return row;
  }

  const char* name_;
  PageAddress address_;
  PreparedBlock block_;
  bool unescapeFirst_;
  MatchesTaken taken_;
  int fixedRows_;
  std::vector<Pattern> patterns_;
};

}  // namespace yz
