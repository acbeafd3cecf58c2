// One struct per list: the row as its readers and front ends know it, with
// each field bound to its column. Fields are program text; a list's column 0
// stays empty where no field names it.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "controls/names.h"
#include "text/text.h"

namespace yz {

// A field and the column that holds it.
template <class Row>
using RowColumn = std::pair<int, Text Row::*>;

struct SearchResult {
  static constexpr const char* kList = names::ResultsList;
  Text caption{};  // title, episode count and play type, as shown
  Text posterAddress{};
  Text detailAddress{};  // a whole address
  Text category{};  // "1" movie, "2" series, "3" or "4" variety; may be empty
  Text title{};
  static constexpr std::array<RowColumn<SearchResult>, 5> kColumns = {{
      {1, &SearchResult::caption},
      {2, &SearchResult::posterAddress},
      {3, &SearchResult::detailAddress},
      {4, &SearchResult::category},
      {5, &SearchResult::title},
  }};
};

// The rows of the three catalogue lists; a detail path is relative to the
// portal base.
struct HotSeriesEntry {
  static constexpr const char* kList = names::HotSeriesList;
  Text caption{};
  Text posterAddress{};
  Text detailPath{};
  Text title{};
  static constexpr std::array<RowColumn<HotSeriesEntry>, 4> kColumns = {{
      {0, &HotSeriesEntry::caption},
      {1, &HotSeriesEntry::posterAddress},
      {2, &HotSeriesEntry::detailPath},
      {3, &HotSeriesEntry::title},
  }};
};

struct NewMovieEntry {
  static constexpr const char* kList = names::NewMoviesList;
  Text caption{};
  Text posterAddress{};
  Text detailPath{};
  Text title{};
  static constexpr std::array<RowColumn<NewMovieEntry>, 4> kColumns = {{
      {0, &NewMovieEntry::caption},
      {1, &NewMovieEntry::posterAddress},
      {2, &NewMovieEntry::detailPath},
      {3, &NewMovieEntry::title},
  }};
};

struct HotVarietyEntry {
  static constexpr const char* kList = names::HotVarietyList;
  Text caption{};
  Text posterAddress{};
  Text detailPath{};
  static constexpr std::array<RowColumn<HotVarietyEntry>, 3> kColumns = {{
      {0, &HotVarietyEntry::caption},
      {1, &HotVarietyEntry::posterAddress},
      {2, &HotVarietyEntry::detailPath},
  }};
};

struct SourceSite {
  static constexpr const char* kList = names::SiteList;
  Text name{};  // the site's display name
  static constexpr std::array<RowColumn<SourceSite>, 1> kColumns = {{{1, &SourceSite::name}}};
};

struct Episode {
  static constexpr const char* kList = names::EpisodeList;
  Text title{};  // with the episode number
  Text address{};
  static constexpr std::array<RowColumn<Episode>, 2> kColumns = {{
      {1, &Episode::title},
      {2, &Episode::address},
  }};
};

// A movie's sources and a variety show's issues share the source list.
struct MovieSource {
  static constexpr const char* kList = names::SourceList;
  Text name{};
  Text address{};
  static constexpr std::array<RowColumn<MovieSource>, 2> kColumns = {{
      {1, &MovieSource::name},
      {2, &MovieSource::address},
  }};
};

struct VarietyIssue {
  static constexpr const char* kList = names::SourceList;
  Text title{};
  Text address{};
  static constexpr std::array<RowColumn<VarietyIssue>, 2> kColumns = {{
      {1, &VarietyIssue::title},
      {2, &VarietyIssue::address},
  }};
};

struct HistoryEntry {
  static constexpr const char* kList = names::HistoryList;
  Text label{};
  Text address{};
  static constexpr std::array<RowColumn<HistoryEntry>, 2> kColumns = {{
      {1, &HistoryEntry::label},
      {2, &HistoryEntry::address},
  }};
};

// The row's cells by column, as wide as its last field's column.
template <class Row>
std::vector<Text> RowCells(const Row& row) {
  std::vector<Text> cells(static_cast<std::size_t>(Row::kColumns.back().first + 1));
  for (const auto& [column, field] : Row::kColumns) cells[column] = row.*field;
  return cells;
}

// The row from its cells; fields whose column is missing stay empty.
template <class Row>
Row RowFromCells(const std::vector<Text>& cells) {
  Row row;
  for (const auto& [column, field] : Row::kColumns) {
    if (static_cast<std::size_t>(column) < cells.size()) row.*field = cells[column];
  }
  return row;
}

}  // namespace yz
