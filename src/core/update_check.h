// The version notice check, at start-up and from the menu.
#pragma once

#include <future>
#include <optional>

#include "controls/context.h"
#include "portal/page_reader.h"

namespace yz {

// The notice page's fields; `fetched` is false when the page could not be
// requested.
struct UpdateNotice {
  bool fetched = false;
  Text latestVersion;
  Text downloadAddress;
  Text updateNotes;
  // A fetched page without the version's markers: the one that missed.
  std::optional<ReadMiss> versionMiss;
};

UpdateNotice ReadUpdateNotice(const Context& ctx);

// A notice names a new version only when it was read, names a version, and
// that version differs byte for byte from our own (the text of the version label).
enum class UpdateVerdict { Unknown, Current, NewVersion };
UpdateVerdict JudgeNotice(const Context& ctx, const UpdateNotice& notice);

// Runs on the window thread before the window is used; may end the program
// through ctx.effects->EndProgram.
void StartupUpdateCheck(const Context& ctx);
// The same with the notice read already under way (StartReadingNotice).
void StartupUpdateCheck(const Context& ctx, std::future<UpdateNotice> reading);
// Starts reading the notice on a worker, so that it can travel while the
// window is built; `ctx` needs only its addresses, workers, transfers and
// request log.
std::future<UpdateNotice> StartReadingNotice(const Context& ctx);
void MenuUpdateCheck(const Context& ctx);

}  // namespace yz
