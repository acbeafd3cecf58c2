// The version notice check, at start-up and from the menu.
#pragma once

#include <chrono>
#include <future>
#include <optional>

#include "controls/context.h"
#include "portal/page_reader.h"

namespace yz {

// The notice page's fields; `fetched` is false when the page did not come
// whole (not requested, no answer, broken off, given up).
struct UpdateNotice {
  bool fetched = false;
  Text latestVersion;
  Text downloadAddress;
  Text updateNotes;
  // A fetched page without the version's markers: the one that missed.
  std::optional<ReadMiss> versionMiss;
};

// How long the start-up check may hold the window back, the notice's request
// and the wait for it together; after it the window starts as after a notice
// that could not be fetched.
inline constexpr std::chrono::milliseconds kStartupNoticeLimit{10000};

// `limit` above zero: the request is given up after it, in place of the
// requests' usual limit.
UpdateNotice ReadUpdateNotice(const Context& ctx, std::chrono::milliseconds limit = {});

// A notice names a new version only when it was read, names a version, and
// that version differs byte for byte from our own (the text of the version label).
enum class UpdateVerdict { Unknown, Current, NewVersion };
UpdateVerdict JudgeNotice(const Context& ctx, const UpdateNotice& notice);

// The notice being read on a worker, and when the start-up stops waiting for it.
struct NoticeReading {
  std::future<UpdateNotice> notice;
  std::chrono::steady_clock::time_point deadline;
};

// Runs on the window thread before the window is used; may end the program
// through ctx.effects->EndProgram. Within `limit` in all.
void StartupUpdateCheck(const Context& ctx, std::chrono::milliseconds limit = kStartupNoticeLimit);
// The same with the notice read already under way (StartReadingNotice);
// waits until the reading's deadline at most.
void StartupUpdateCheck(const Context& ctx, NoticeReading reading);
// Starts reading the notice on a worker, so that it can travel while the
// window is built; `ctx` needs only its addresses, workers, transfers and
// request log. The request and the wait for it end within `limit`.
NoticeReading StartReadingNotice(const Context& ctx, std::chrono::milliseconds limit = kStartupNoticeLimit);
void MenuUpdateCheck(const Context& ctx);

}  // namespace yz
