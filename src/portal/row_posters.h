// The posters of one list load's rows: every poster is requested at once
// through the context's shared transfers (ctx.transfers) and lands in its
// row as it arrives. Once the load is superseded, or the program ends, the
// posters still under way or waiting are given up. Without shared transfers
// (the terminal front end, which shows no pictures) nothing is requested.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "controls/context.h"

namespace yz {

class RowPosters : public std::enable_shared_from_this<RowPosters> {
 public:
  // `onDone` runs once, after Close() and after every added poster has
  // landed or been given up, on whichever thread that happens.
  static std::shared_ptr<RowPosters> Create(Context ctx, ListLoad load,
                                            std::function<void()> onDone);

  // Requests `address` and puts its bytes into `row`; an empty or unusable
  // address, a failed request or a body over kMaxPosterBytes gives empty bytes.
  void Add(int row, const Text& address);
  // No more rows will be added.
  void Close();

 private:
  RowPosters(Context ctx, ListLoad load, std::function<void()> onDone);
  void Landed(int row, const Bytes& bytes);
  // One poster fewer outstanding; runs onDone when it was the last.
  void Settled();

  const Context ctx_;
  const ListLoad load_;
  std::mutex mutex_;
  int outstanding_ = 0;
  bool closed_ = false;
  std::function<void()> onDone_;
};

}  // namespace yz
