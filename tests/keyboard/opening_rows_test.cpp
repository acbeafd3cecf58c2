// Opening a row: Enter on the current row runs what a double-click runs, in
// the control layer and in the requests the portal receives; a double-click
// opens the row under its first press, wherever that row lies.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QScrollBar>

#include <map>
#include <mutex>
#include <set>

#include "controls/names.h"
#include "app/list_view.h"
#include "app/qt_text.h"
#include "keyboard_fixture.h"
#include "sample_portal.h"

namespace yz::testing {
namespace {

using namespace literals;

const char* const kAllLists[] = {names::ResultsList, names::HistoryList, names::SiteList, names::EpisodeList,
                                 names::SourceList, names::HotSeriesList, names::NewMoviesList, names::HotVarietyList};

std::vector<std::string> Sequence(const std::vector<Raised>& raised) {
  std::vector<std::string> out;
  for (const Raised& r : raised) out.push_back(r.what + " " + r.list + " " + std::to_string(r.selectedRow));
  return out;
}

TEST_F(KeyboardTest, EnterOnTheCurrentRowRaisesWhatADoubleClickRaises) {
  for (const char* name : kAllLists) {
    SCOPED_TRACE(name);
    for (const char* other : kAllLists) ui().SetVisible(other, false);
    Show(ui(), name);
    ui().DeleteAllRows(name);
    for (int r = 0; r < 3; ++r) ui().SetCell(name, ui().AppendRow(name), 1, Utf8ToText("行" + std::to_string(r)));
    Settle();
    ListView* list = window_->List(name);
    ASSERT_TRUE(list->isVisible());

    handlers_->raised.clear();
    DoubleClickRow(*window_, *list, 1);
    const std::vector<std::string> byMouse = {"pressed " + std::string(name) + " 1",
                                              "double " + std::string(name) + " 1"};
    EXPECT_EQ(Sequence(handlers_->raised), byMouse);

    // The arrow keys make row 2 current; Enter and keypad Enter open it.
    for (QKeyCombination enter : {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)}) {
      list->setFocus(Qt::TabFocusReason);
      ui().SetSelectedRow(name, 0);
      Settle();
      Press(Qt::Key_Down);
      Press(Qt::Key_Down);
      handlers_->raised.clear();
      Press(enter);
      EXPECT_EQ(Sequence(handlers_->raised),
                (std::vector<std::string>{"pressed " + std::string(name) + " 2", "double " + std::string(name) + " 2"}));
    }

    // Without a current row Enter opens nothing, as a double-click below the rows.
    ui().SetSelectedRow(name, -1);
    Settle();
    handlers_->raised.clear();
    Press(Qt::Key_Return);
    EXPECT_TRUE(handlers_->raised.empty());
  }
}

// Rows of the search results are 126 px high: the last one shown is cut by the
// list's bottom edge. A press on it must not scroll it under the mouse.
TEST_F(KeyboardTest, DoubleClickOpensThePartlyShownRowUnderItsFirstPress) {
  struct Case {
    const char* list;
    int rows;
  };
  for (const Case& c : {Case{names::ResultsList, 8}, Case{names::EpisodeList, 60}}) {
    SCOPED_TRACE(c.list);
    Show(ui(), c.list);
    ui().DeleteAllRows(c.list);
    for (int r = 0; r < c.rows; ++r) {
      ui().SetCell(c.list, ui().AppendRow(c.list), 1, Utf8ToText("第" + std::to_string(r + 1) + "集"));
    }
    Settle();
    ListView* list = window_->List(c.list);
    const int bottom = list->viewport()->height();
    int cut = -1;
    for (int r = 0; r < c.rows && cut < 0; ++r) {
      const QRect rect = list->visualRect(list->model()->index(r, 1));
      if (rect.top() < bottom && rect.bottom() >= bottom) cut = r;
    }
    ASSERT_GE(cut, 0) << "no row is cut by the bottom edge";
    const int top = list->visualRect(list->model()->index(cut, 1)).top();
    const int scrolled = list->verticalScrollBar()->value();

    handlers_->raised.clear();
    DoubleClickRow(*window_, *list, cut, (bottom - top) / 2);
    ASSERT_EQ(handlers_->raised.size(), 2u);
    EXPECT_EQ(handlers_->raised[0].selectedRow, cut);
    EXPECT_EQ(handlers_->raised[1].what, "double");
    EXPECT_EQ(handlers_->raised[1].selectedRow, cut);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
  }
}

// ---- against the sample portal ---------------------------------------------------

// The window over the sample portal with the shell's own handlers; the
// player and message boxes are recorded. Logs the path of every request.
class PortalWindow {
 public:
  PortalWindow() : portal_(SamplePortal::Options{SAMPLE_PAGES_DIR, 0}) {
    // Logged before the answer goes out: a logger would run after it, when
    // the worker that asked may already have finished.
    portal_.Server().set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mutex_);
      requests_.insert(req.path);
      ++asked_[req.path];
      return httplib::Server::HandlerResponse::Unhandled;
    });
    started_ = portal_.Start(0) > 0;
    ctx_.ui = std::make_shared<ControlModel>();
    ctx_.effects = effects_;
    ctx_.workers = std::make_shared<Workers>();
    ctx_.addresses.portalBase = ctx_.addresses.searchHost = portal_.Base();
    ctx_.addresses.notice = portal_.Base() + "/notice.html";
    ctx_.addresses.lineDefault = portal_.Base() + "/jx.html?url=";
    ctx_.ui->SetTicked("默认", true);
    ctx_.ui->SetTicked("模式一(搜索名字)", true);
    window_ = std::make_unique<MainWindow>(ctx_.ui, std::make_shared<ShellHandlers>(ctx_), ctx_.posterBytes);
    window_->show();
  }
  ~PortalWindow() {
    ctx_.workers->Shutdown();
    window_.reset();
  }
  bool Ready() {
    if (!started_ || !QTest::qWaitForWindowExposed(window_.get())) return false;
    window_->activateWindow();
    return QTest::qWaitForWindowActive(window_.get());
  }

  ControlModel& ui() { return *ctx_.ui; }
  MainWindow& window() { return *window_; }
  // Waits for every worker, then shows what they wrote.
  void Idle() {
    for (int i = 0; i < 2; ++i) {  // a load the window starts once idle, then its workers
      QCoreApplication::processEvents();
      ctx_.workers->WaitIdle();
      window_->FlushNow();
    }
  }
  void Key(QWidget* at, QKeyCombination key) {
    at->setFocus(Qt::TabFocusReason);
    PressKey(*window_, key);
    Idle();
  }
  int RowWhere(const std::string& list, int column, const char* text) {
    for (int r = 0; r < ui().RowCount(list); ++r) {
      if (ui().Cell(list, r, column) == text) return r;
    }
    return -1;
  }
  void Open(const std::string& name, int row, bool byKeyboard) {
    ListView* list = window_->List(name);
    ASSERT_TRUE(list->isVisible()) << name;
    ASSERT_LT(row, list->model()->rowCount()) << name;
    list->scrollTo(list->model()->index(row, 1));
    if (byKeyboard) {
      ui().SetSelectedRow(name, row);
      window_->FlushNow();
      Key(list, Qt::Key_Return);
    } else {
      DoubleClickRow(*window_, *list, row);
      Idle();
    }
  }
  std::set<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // How often each path was asked for.
  std::map<std::string, int> Asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  std::string Base() const { return portal_.Base(); }
  // The name of the list whose widget has the focus, "" for another widget.
  std::string FocusedList() {
    for (const char* list : kAllLists) {
      if (window_->Control(list)->hasFocus()) return list;
    }
    return "";
  }
  // Everything the window shows that the opening of a row can change, with
  // the portal's address written BASE.
  std::map<std::string, std::string> Shown() {
    std::map<std::string, std::string> shown = ShownHere();
    const std::string base = portal_.Base();
    for (auto& [what, text] : shown) {
      for (auto at = text.find(base); at != std::string::npos; at = text.find(base, at)) {
        text.replace(at, base.size(), "BASE");
      }
    }
    return shown;
  }

 private:
  std::map<std::string, std::string> ShownHere() {
    std::map<std::string, std::string> shown;
    for (const char* list : kAllLists) {
      std::string rows;
      for (const auto& cells : ui().Rows(list)) {
        for (const Text& t : cells) rows += TextToUtf8(t) + "|";
        rows += "\n";
      }
      shown[list] = rows + (ui().IsVisible(list) ? "shown" : "hidden");
    }
    for (const char* label : {names::CastLabel, names::SynopsisLabel}) shown[label] = TextToUtf8(ui().GetText(label));
    shown["poster bytes"] = std::to_string(ui().Picture(names::Poster).size());
    shown["page"] = std::to_string(ui().CurrentPage(names::DetailPages));
    shown["player"] = TextToUtf8(effects_->PlayerAddress()) + " " + TextToUtf8(effects_->PlayerCaption());
    shown["messages"] = std::to_string(effects_->Messages().size());
    return shown;
  }

  SamplePortal portal_;
  std::mutex mutex_;
  std::set<std::string> requests_;
  std::map<std::string, int> asked_;
  bool started_ = false;
  Context ctx_;
  std::shared_ptr<RecordingEffects> effects_ = std::make_shared<RecordingEffects>();
  std::unique_ptr<MainWindow> window_;
};

struct Walk {
  const char* what;
  // Opens rows one after another; each step must request something or play.
  std::function<void(PortalWindow&, bool byKeyboard)> run;
};

void SearchTitle(PortalWindow& w) {
  w.ui().SetText(names::SearchBox, "白夜追凶"_gbk);
  w.window().FlushNow();
  w.Key(w.window().Control(names::SearchBox), Qt::Key_Return);
  w.Idle();
  ASSERT_GT(w.ui().RowCount(names::ResultsList), 0);
}

void Recommended(PortalWindow& w, int tab) {
  w.Key(w.window().Control(names::SearchBox), Qt::CTRL | Qt::Key_3);
  for (int i = 0; i < tab; ++i) w.Key(w.window().FocusWidget(names::CataloguePages), Qt::Key_Right);
  w.Idle();
}

// Opens a row and checks that it did something: a request or a play.
void OpenAndSeeWork(PortalWindow& w, const std::string& list, int row, bool byKeyboard) {
  SCOPED_TRACE(list);
  ASSERT_GE(row, 0);
  const auto requestsBefore = w.Requests();
  auto shownBefore = w.Shown();
  w.Open(list, row, byKeyboard);
  EXPECT_TRUE(w.Requests() != requestsBefore || w.Shown()["player"] != shownBefore["player"]);
}

TEST(OpeningRows, EnterReachesThePortalAsADoubleClickDoes) {
  const Walk walks[] = {
      {"a series found, its first site, its first episode, then the history",
       [](PortalWindow& w, bool k) {
         SearchTitle(w);
         OpenAndSeeWork(w, names::ResultsList, w.RowWhere(names::ResultsList, 4, "2"), k);
         OpenAndSeeWork(w, names::SiteList, 0, k);
         OpenAndSeeWork(w, names::EpisodeList, 0, k);
         w.Key(w.window().Control(names::ResultsList), Qt::CTRL | Qt::Key_H);
         w.Open(names::HistoryList, 0, k);  // the history opens nothing
       }},
      {"a movie found and its first source",
       [](PortalWindow& w, bool k) {
         SearchTitle(w);
         OpenAndSeeWork(w, names::ResultsList, w.RowWhere(names::ResultsList, 4, "1"), k);
         OpenAndSeeWork(w, names::SourceList, 0, k);
       }},
      {"a variety show found and its first issue",
       [](PortalWindow& w, bool k) {
         SearchTitle(w);
         OpenAndSeeWork(w, names::ResultsList, w.RowWhere(names::ResultsList, 4, "3"), k);
         OpenAndSeeWork(w, names::SourceList, 0, k);
       }},
      {"a hot series and its first site",
       [](PortalWindow& w, bool k) {
         Recommended(w, 0);
         OpenAndSeeWork(w, names::HotSeriesList, 0, k);
         OpenAndSeeWork(w, names::SiteList, 0, k);
       }},
      {"a new movie and its first source",
       [](PortalWindow& w, bool k) {
         Recommended(w, 1);
         OpenAndSeeWork(w, names::NewMoviesList, 0, k);
         OpenAndSeeWork(w, names::SourceList, 0, k);
       }},
      {"a hot variety show and its first issue",
       [](PortalWindow& w, bool k) {
         Recommended(w, 2);
         OpenAndSeeWork(w, names::HotVarietyList, 0, k);
         OpenAndSeeWork(w, names::SourceList, 0, k);
       }},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.what);
    std::map<std::string, std::string> shown[2];
    std::set<std::string> requests[2];
    for (bool byKeyboard : {false, true}) {
      PortalWindow w;
      ASSERT_TRUE(w.Ready());
      walk.run(w, byKeyboard);
      shown[byKeyboard] = w.Shown();
      requests[byKeyboard] = w.Requests();
    }
    EXPECT_EQ(shown[true], shown[false]);
    EXPECT_EQ(requests[true], requests[false]);
  }
}

// What Down asked of the portal, the details of the row it rests on once,
// once the hold-off has passed.
std::map<std::string, int> AskedByArrows(PortalWindow& w, const std::string& list, int downs) {
  const std::map<std::string, int> before = w.Asked();
  w.window().List(list)->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < downs; ++i) PressKey(w.window(), Qt::Key_Down);
  QTest::qWait(ListView::kSettleMs * 3);
  w.Idle();
  std::map<std::string, int> asked = w.Asked();
  for (const auto& [path, times] : before) {
    if ((asked[path] -= times) == 0) asked.erase(path);
  }
  return asked;
}

TEST(OpeningRows, ArrowKeysAskForTheDetailsOfTheRowTheyRestOnOnce) {
  struct Case {
    const char* list;
    int detailColumn;
    int downs;
  };
  for (const Case& c : {Case{names::ResultsList, 3, 3}, Case{names::NewMoviesList, 2, 2}}) {
    SCOPED_TRACE(c.list);
    PortalWindow w;
    ASSERT_TRUE(w.Ready());
    if (c.list == std::string(names::ResultsList)) {
      SearchTitle(w);
    } else {
      Recommended(w, 1);
    }
    ASSERT_GE(w.ui().RowCount(c.list), c.downs);
    std::map<std::string, int> asked = AskedByArrows(w, c.list, c.downs);
    // Each row's detail page: only the one the selection rests on, once.
    for (int row = 0; row < c.downs; ++row) {
      std::string address = TextToUtf8(w.ui().Cell(c.list, row, c.detailColumn));
      if (address.rfind(w.Base(), 0) == 0) address = address.substr(w.Base().size());
      if (address.empty() || address[0] != '/') address = "/" + address;
      EXPECT_EQ(asked[address], row == c.downs - 1 ? 1 : 0) << address;
    }
    EXPECT_FALSE(w.ui().GetText(names::SynopsisLabel).empty());
  }
}

TEST(OpeningRows, EnterInACatalogueListLeavesTheFocusInTheListItOpened) {
  const std::pair<const char*, const char*> cases[] = {
      {names::HotSeriesList, names::SiteList},
      {names::NewMoviesList, names::SourceList},
      {names::HotVarietyList, names::SourceList},
  };
  for (int tab = 0; tab < 3; ++tab) {
    SCOPED_TRACE(cases[tab].first);
    PortalWindow w;
    ASSERT_TRUE(w.Ready());
    Recommended(w, tab);
    w.Open(cases[tab].first, 0, true);
    EXPECT_EQ(w.FocusedList(), cases[tab].second);
    EXPECT_FALSE(w.window().Control(names::SearchBox)->hasFocus());
  }
}

}  // namespace
}  // namespace yz::testing
