#include "core/update_check.h"

#include "controls/names.h"
#include "controls/page_requests.h"
#include "text/text.h"

namespace yz {

using namespace literals;

namespace {

// The request waits on the network; from the window thread it must not
// freeze the window.
UpdateNotice ReadNoticeBlocking(const Context& ctx, std::chrono::milliseconds limit = {}) {
  UpdateNotice notice;
  ctx.effects->RunBlocking([&] { notice = ReadUpdateNotice(ctx, limit); });
  return notice;
}

// Offers the download; Yes opens the download address.
void OfferDownload(const Context& ctx, const UpdateNotice& notice) {
  Text text = "有更新，是否下载！\r\n更新内容："_gbk + notice.updateNotes;
  int answer = ctx.effects->ShowMessage(text, kMbYesNo | kMbIconInformation, "发现新版本："_gbk);
  if (answer == kAnswerYes) ctx.effects->OpenAddress(notice.downloadAddress);
}

// A new version is offered, and the program ends; an unreadable notice goes
// on to the window without a word.
void OfferAtStartup(const Context& ctx, const UpdateNotice& notice) {
  if (JudgeNotice(ctx, notice) != UpdateVerdict::NewVersion) return;
  OfferDownload(ctx, notice);
  ctx.effects->EndProgram(0);
}

}  // namespace

UpdateVerdict JudgeNotice(const Context& ctx, const UpdateNotice& notice) {
  if (!notice.fetched || notice.latestVersion.empty()) return UpdateVerdict::Unknown;
  return notice.latestVersion == ctx.ui->GetText(names::VersionLabel) ? UpdateVerdict::Current
                                                                  : UpdateVerdict::NewVersion;
}

UpdateNotice ReadUpdateNotice(const Context& ctx, std::chrono::milliseconds limit) {
  UpdateNotice notice;
  net::RequestOutcome outcome;
  Bytes body = FetchPageInetFor(ctx, ctx.addresses.notice, outcome, static_cast<long>(limit.count()));
  // What came of a page that broke off or was given up is no notice.
  if (body.empty() || outcome.status != net::RequestStatus::Ok) return notice;
  notice.fetched = true;
  // The bytes are the text, unconverted; program text ends at a NUL.
  Text page = body.substr(0, body.find('\0'));
  const Text close = "（软件成品）"_gbk;
  // The version as the readers cut a block, so that a miss names its marker.
  ReadMiss miss;
  if (std::optional<Text> version = CutBlock(page, PrepareBlock("最新版本为", "（软件成品）"), miss)) {
    notice.latestVersion = std::move(*version);
  } else {
    notice.versionMiss = miss;
  }
  notice.downloadAddress = TextBetween(page, "下载地址为："_gbk, close);
  notice.updateNotes = TextBetween(page, "更新："_gbk, "（完）"_gbk);
  return notice;
}

void StartupUpdateCheck(const Context& ctx, std::chrono::milliseconds limit) {
  OfferAtStartup(ctx, ReadNoticeBlocking(ctx, limit));
}

NoticeReading StartReadingNotice(const Context& ctx, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  return {ctx.workers->Async([ctx, limit] { return ReadUpdateNotice(ctx, limit); }), deadline};
}

void StartupUpdateCheck(const Context& ctx, NoticeReading reading) {
  UpdateNotice notice;
  // Waited for off the window thread, as a request would be. The request
  // ends by the same deadline; should it still be under way (a worker slow
  // to start it), the window goes on without it and the worker's result is
  // dropped.
  ctx.effects->RunBlocking([&] {
    if (reading.notice.wait_until(reading.deadline) == std::future_status::ready) notice = reading.notice.get();
  });
  OfferAtStartup(ctx, notice);
}

void MenuUpdateCheck(const Context& ctx) {
  UpdateNotice notice = ReadNoticeBlocking(ctx);
  switch (JudgeNotice(ctx, notice)) {
    case UpdateVerdict::Unknown:
      ctx.effects->ShowMessage("检查更新失败，请稍后再试！"_gbk, kMbOk | kMbIconInformation, {});
      break;
    case UpdateVerdict::Current:
      ctx.effects->ShowMessage("已是最新版！"_gbk, kMbOk | kMbIconInformation, {});
      break;
    case UpdateVerdict::NewVersion:
      OfferDownload(ctx, notice);
      break;
  }
}

}  // namespace yz
