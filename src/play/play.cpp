#include "play/play.h"

#include <vector>

#include "controls/names.h"
#include "controls/page_requests.h"
#include "text/text.h"

namespace yz {

using namespace literals;

namespace {

// Prefix of the first ticked play line; empty when none is ticked.
Text TickedLinePrefix(const Context& ctx) {
  // In menu order, which is the order they are tested.
  for (const char* line : names::menu::PlayLines) {
    if (ctx.ui->IsTicked(line)) return LinePrefix(ctx.addresses, line);
  }
  return {};
}

Text PlayingCaption(const Text& what) { return "正在播放："_gbk + what; }

// The history row is appended here, on the calling (window) thread, so rows
// keep the order of the double-clicks; its cells, a copy of the row played,
// are written by a worker.
void RecordHistory(const Context& ctx, std::vector<Text> cells) {
  cells.resize(static_cast<std::size_t>(ctx.ui->ColumnCount(names::HistoryList)));
  int row = ctx.ui->AppendRow(names::HistoryList);
  if (row < 0) return;
  auto write = [ui = ctx.ui, row, cells = std::move(cells)] {
    for (std::size_t c = 0; c < cells.size(); ++c)
      ui->SetCell(names::HistoryList, row, static_cast<int>(c), cells[c]);
  };
  if (!ctx.workers) {
    write();
    return;
  }
  ctx.workers->Start(std::move(write));
}

void Play(const Context& ctx, const Text& address, const Text& label) {
  if (address.empty()) return;
  Text prefix = TickedLinePrefix(ctx);
  if (prefix.empty()) return;
  ctx.effects->ShowPlayer(prefix + address);
  ctx.effects->SetPlayerCaption(PlayingCaption(label));
}

}  // namespace

Text LinePrefix(const Addresses& addresses, const std::string& line) {
  if (line == names::menu::LineDefault) return addresses.lineDefault + "/jx/ty.php?url=";
  if (line == names::menu::Line1) return addresses.line1 + "/?url=";
  if (line == names::menu::Line2) return addresses.line2 + "/sudu/?url=";
  if (line == names::menu::Line3)
    return addresses.line3 + "/jx.html?jx=" + addresses.line3Nested + "/?url=";
  return {};
}

// One reading of the selected row serves history and playback alike.
void PlayEpisode(const Context& ctx) {
  std::vector<Text> cells = ctx.ui->SelectedRowCells(names::EpisodeList);
  Episode episode = RowFromCells<Episode>(cells);
  RecordHistory(ctx, std::move(cells));
  Play(ctx, episode.address, episode.title);
}

// The source list holds a movie's sources or a variety show's issues; both
// keep their label and address in the same columns.
void PlaySource(const Context& ctx) {
  std::vector<Text> cells = ctx.ui->SelectedRowCells(names::SourceList);
  MovieSource source = RowFromCells<MovieSource>(cells);
  RecordHistory(ctx, std::move(cells));
  Play(ctx, source.address, source.name);
}

void PlayTypedAddress(const Context& ctx) {
  Text prefix = TickedLinePrefix(ctx);
  if (prefix.empty()) return;
  Text typed = ctx.ui->GetText(names::SearchBox);
  // Case-sensitive, anywhere in the text, at whole characters.
  if (FindText(typed, "http") == 0) return;

  // The address is set first: playback never waits on the title request.
  ctx.effects->ShowPlayer(prefix + typed);
  Text page;
  ctx.effects->RunBlocking([&] { page = FetchPageFor(ctx, typed); });
  ctx.effects->SetPlayerCaption(PlayingCaption(TextBetween(page, "<title>", "</title>")));
}

}  // namespace yz
