// Running a page reader for a list: its page requested, its rows appended
// while the load stays current. The window's workers and yingzhou-cli run
// the readers through this; check-portal through ReadFromPortal.
#pragma once

#include "controls/context.h"
#include "controls/page_requests.h"
#include "portal/page_reader.h"

namespace yz {

// Fetches the reader's page for `load` (given up once a newer load
// supersedes it), reads it and appends the rows until the load is
// superseded. The result tells what was found, also when it was not shown.
template <class Row>
ReadResult<Row> LoadRows(const Context& ctx, const ListLoad& load, const PageReader<Row>& reader,
                         const ReadInput& input) {
  const Text address = reader.Address(ctx.addresses, input);
  ReadResult<Row> result = reader.Read(FetchListPageFor(ctx, address, load, input.namedIn), input);
  for (const Row& row : result.rows) {
    if (ctx.ui->Append(load, row) < 0) break;  // a newer load owns the list
  }
  return result;
}

// The reader's page, requested as the readers request it, and what the
// reader finds in it; `address` receives the address asked.
template <class Row>
ReadResult<Row> ReadFromPortal(const Context& ctx, const PageReader<Row>& reader,
                               const ReadInput& input, Text& address) {
  address = reader.Address(ctx.addresses, input);
  return reader.Read(FetchPageFor(ctx, address), input);
}

}  // namespace yz
