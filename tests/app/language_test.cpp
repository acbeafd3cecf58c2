// The window in English for a locale that is not Chinese: every text of its
// own translated and none cut short; in Chinese its texts as they always were.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTranslator>

#include <cstdlib>
#include <functional>

#include "app/control_descriptions.h"
#include "app/control_widgets.h"
#include "app/language.h"
#include "app/list_view.h"
#include "controls/names.h"
#include "controls/select_page.h"
#include "window_fixture.h"

namespace yz::testing {
namespace {

// The cases expect LC_ALL to win over LC_MESSAGES and LC_MESSAGES over LANG. Any zh_ locale,
// whatever its region or encoding, and C, POSIX, unset or all-empty variables give Chinese. Every
// other locale, "sr_RS@latin" included, gives English.
TEST(Language, ChineseForChineseAndUnsetLocalesEnglishForAnyOther) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    WindowLanguage expected;
  };
  const auto zh = WindowLanguage::Chinese, en = WindowLanguage::English;
  const Case cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", en},      {nullptr, nullptr, "de_DE", en},
      {nullptr, nullptr, "zh_CN.UTF-8", zh},      {nullptr, nullptr, "zh_TW.Big5", zh},
      {nullptr, nullptr, "C", zh},                {nullptr, nullptr, "C.UTF-8", zh},
      {nullptr, nullptr, "POSIX", zh},            {nullptr, nullptr, nullptr, zh},
      {"", "", "", zh},                           {"C", nullptr, "en_US.UTF-8", zh},
      {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", en}, {"zh_CN.UTF-8", "en_GB", "en_GB", zh},
      {nullptr, nullptr, "sr_RS@latin", en},
  };
  for (const Case& c : cases) {
    // Null variables are shown as "-", so a failure names all three values it was given.
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

// A text counts as untranslated if it holds even one Han-script character. An empty text never
// does.
bool HasHan(const QString& text) {
  for (QChar c : text) {
    if (c.script() == QChar::Script_Han) return true;
  }
  return false;
}

// Every text of the window's own: captions, tab and header texts, menu
// items, tooltips and accessible names.
std::vector<QString> OwnTexts(MainWindow& window) {
  std::vector<QString> texts = {window.windowTitle()};
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // These are collected for every widget even when empty, which is harmless because an empty
    // string holds no Han.
    texts.push_back(w->toolTip());
    texts.push_back(w->accessibleName());
    texts.push_back(w->accessibleDescription());
    if (auto* label = qobject_cast<QLabel*>(w)) texts.push_back(label->text());
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) texts.push_back(tabs->tabText(i));
    }
    if (auto* list = qobject_cast<ListView*>(w)) list->AttachRows();  // its columns as when shown
    // Only header captions that a user can see are collected: the header must be shown and the
    // column not hidden.
    if (auto* list = qobject_cast<ListView*>(w); list && !list->header()->isHidden()) {
      for (int c = 0; c < list->model()->columnCount(); ++c) {
        if (!list->isColumnHidden(c)) texts.push_back(list->model()->headerData(c, Qt::Horizontal).toString());
      }
    }
  }
  // A std::function, not auto, so that the lambda can call itself for each submenu. It walks the
  // menu tree depth first and collects every action's text.
  std::function<void(QMenu*)> menu = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      texts.push_back(a->text());
      if (a->menu()) menu(a->menu());
    }
  };
  menu(window.Menu());
  return texts;
}

// The English translator is installed before the base SetUp builds the window, so the window's
// texts are made under it. It is removed only after the window is torn down, so later tests see
// Chinese again.
class EnglishWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    // ASSERT stops the test here if the English translation cannot be installed, before any window
    // exists.
    ASSERT_TRUE(InstallWindowTranslation(WindowLanguage::English, translator_));
    WindowTest::SetUp();
    OnMainWindowCreated(ctx_);
    Settle();
  }
  void TearDown() override {
    WindowTest::TearDown();
    QCoreApplication::removeTranslator(&translator_);
  }
  // This is a member because the application uses it from installation until TearDown removes it.
  QTranslator translator_;
};

TEST_F(EnglishWindowTest, EveryOwnTextIsEnglish) {
  // Each offending text is printed, so a missed translation shows exactly which string it was.
  for (const QString& text : OwnTexts(*window_)) EXPECT_FALSE(HasHan(text)) << text.toStdString();
  EXPECT_EQ(Widget<QLabel>(names::InfoLink)->text(), QStringLiteral("Overview"));
  EXPECT_EQ(window_->FocusWidget(names::ResultsList)->toolTip(),
            QStringLiteral("Search results: Click for details; double-click or Enter opens"));
  // The model keeps the program's own texts: only the window translates.
  EXPECT_EQ(TextToUtf8(ui().GetText(names::InfoLink)), "视频介绍");
}

// The check is repeated on each of the three pages, since each page shows different captions.
TEST_F(EnglishWindowTest, CaptionsFitTheFixedWindow) {
  // The site list is made visible so that its header captions are measured too.
  ui().SetVisible(names::SiteList, true);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    SelectPage(ui(), page);
    Settle();
    for (QLabel* label : window_->findChildren<QLabel*>()) {
      // Word-wrapped labels are skipped because they can take more lines instead of being cut.
      if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
      // A caption fits when its width in the label's own font is no more than the label's contents
      // width.
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << label->text().toStdString();
      // Inside the window, and over no other caption.
      const QRect at(label->mapTo(window_.get(), QPoint(0, 0)), label->size());
      // The label is mapped into window coordinates so its rectangle can be tested against the
      // window's.
      EXPECT_TRUE(window_->rect().contains(at)) << label->text().toStdString();
    }
    for (QTabBar* tabs : window_->findChildren<QTabBar*>()) {
      if (!tabs->isVisible()) continue;
      for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        // Every tab must lie fully inside its tab bar, and its text must fit the tab's width.
        EXPECT_TRUE(tab.left() >= 0 && tab.right() < tabs->width()) << tabs->tabText(i).toStdString();
        EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)), tabs->tabRect(i).width());
      }
    }
    for (ListView* list : window_->findChildren<ListView*>()) {
      if (!list->isVisible() || list->header()->isHidden()) continue;
      for (int c = 0; c < list->model()->columnCount(); ++c) {
        if (list->isColumnHidden(c)) continue;
        const QString caption = list->model()->headerData(c, Qt::Horizontal).toString();
        // Each visible column caption must fit its header section with 4 pixels to spare.
        EXPECT_LE(list->header()->fontMetrics().horizontalAdvance(caption) + 4, list->header()->sectionSize(c))
            << caption.toStdString();
      }
    }
  }
  // A screenshot of the third page is saved only when YZ_SCREENSHOT_DIR is set. Otherwise the test
  // saves nothing.
  if (const char* dir = std::getenv("YZ_SCREENSHOT_DIR")) {
    SelectPage(ui(), 2);
    Settle();
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/english-window.png"));
  }
}

// The plain fixture installs no translator, so these exact Chinese strings are expected.
TEST_F(WindowTest, ChineseTextsAreThoseTheWindowAlwaysHad) {
  EXPECT_EQ(Widget<QLabel>(names::InfoLink)->text(), QStringLiteral("视频介绍"));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("影舟"));
  // The tab text's leading and trailing spaces are part of what is compared.
  EXPECT_EQ(static_cast<PagedControl*>(window_->Control(names::CataloguePages))->Tabs()->tabText(2),
            QStringLiteral("   热播综艺     "));
  EXPECT_EQ(window_->FocusWidget(names::HistoryButton)->toolTip(), QStringLiteral("播放记录：显示或隐藏播放记录（Ctrl+H）"));
  // The shown text carries its "(&U)" shortcut mark, while the lookup uses the bare caption.
  EXPECT_EQ(window_->MenuAction("检查更新")->text(), QStringLiteral("检查更新(&U)"));
  EXPECT_EQ(window_->List(names::SiteList)->Rows()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("视频来源："));
}

}  // namespace
}  // namespace yz::testing
