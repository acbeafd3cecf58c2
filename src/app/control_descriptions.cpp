/*
 * Holds the untranslated names, hints and shortcuts of the main window's controls, and turns them
 * into translated accessible names, tooltips and menu texts. The texts are marked with
 * QT_TRANSLATE_NOOP so they can be extracted for translation, and they are translated only when
 * asked for, so a change of language shows up on the next call. Menu captions get an access key
 * from a fixed table before they are translated.
 */
#include "app/control_descriptions.h"

#include <QCoreApplication>

#include <map>

#include "app/qt_text.h"
#include "controls/names.h"

namespace yz {
namespace {

// Must match the context written in every QT_TRANSLATE_NOOP below, because translate looks texts
// up by context and source text.
constexpr char kContext[] = "yz::ControlDescriptions";

// A null hint becomes an empty QString; a text with no translation comes back unchanged.
QString Translated(const char* text) { return text ? QCoreApplication::translate(kContext, text) : QString(); }

// Shared by the results list and the three catalogue lists.
constexpr const char* kOpenHint = QT_TRANSLATE_NOOP("yz::ControlDescriptions", "单击看介绍，双击或回车打开");
constexpr const char* kPlayHint = QT_TRANSLATE_NOOP("yz::ControlDescriptions", "双击或回车播放");

}  // namespace

QString ControlDescription::Name() const { return Translated(name); }
QString ControlDescription::Hint() const { return Translated(hint); }

const std::vector<ControlDescription>& ClickableControls() {
  // Built once, on the first call; an entry with {} as its last field has no shortcut.
  static const std::vector<ControlDescription> controls = {
      {names::SearchBox, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "搜索框"),
       QT_TRANSLATE_NOOP("yz::ControlDescriptions", "输入片名后按回车搜索"), QKeySequence(Qt::CTRL | Qt::Key_F)},
      {names::SearchButton, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "搜索"), nullptr, {}},
      {names::HistoryButton, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "播放记录"),
       QT_TRANSLATE_NOOP("yz::ControlDescriptions", "显示或隐藏播放记录"), QKeySequence(Qt::CTRL | Qt::Key_H)},
      {names::MenuButton, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "菜单"), nullptr, {}},
      {names::MinimiseButton, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "最小化"), nullptr, {}},
      {names::CloseButton, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "关闭"),
       QT_TRANSLATE_NOOP("yz::ControlDescriptions", "退出程序"), QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {names::HistoryList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "播放记录列表"), nullptr, {}},
      {names::ResultsList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "搜索结果"), kOpenHint, {}},
      {names::InfoLink, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "视频介绍"), nullptr,
       QKeySequence(Qt::CTRL | Qt::Key_1)},
      {names::EpisodesLink, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "视频剧集"), nullptr,
       QKeySequence(Qt::CTRL | Qt::Key_2)},
      {names::RecommendedLink, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "推荐"), nullptr,
       QKeySequence(Qt::CTRL | Qt::Key_3)},
      {names::SiteList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "视频来源"),
       QT_TRANSLATE_NOOP("yz::ControlDescriptions", "双击或回车列出剧集"), {}},
      {names::EpisodeList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "剧集"), kPlayHint, {}},
      {names::SourceList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "播放列表"), kPlayHint, {}},
      {names::CataloguePages, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "推荐分类"),
       QT_TRANSLATE_NOOP("yz::ControlDescriptions", "左右方向键切换"), {}},
      {names::HotSeriesList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "热播电视剧"), kOpenHint, {}},
      {names::NewMoviesList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "最新电影"), kOpenHint, {}},
      {names::HotVarietyList, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "热播综艺"), kOpenHint, {}},
  };
  return controls;
}

const std::vector<ControlDescription>& DetailControls() {
  static const std::vector<ControlDescription> controls = {
      {names::Poster, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "海报"), nullptr, {}},
      {names::CastLabel, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "演员"), nullptr, {}},
      {names::SynopsisLabel, QT_TRANSLATE_NOOP("yz::ControlDescriptions", "简介"), nullptr, {}},
  };
  return controls;
}

QString ToolTipFor(const ControlDescription& description) {
  QString tip = description.Name();
  // The joining patterns are translated as well, so a language can choose its own punctuation and
  // order.
  if (description.hint) tip = Translated(QT_TRANSLATE_NOOP("yz::ControlDescriptions", "%1：%2")).arg(tip, description.Hint());
  // For SearchButton, with no hint and no shortcut, the tip is just "搜索"; for HistoryButton it is
  // "播放记录：显示或隐藏播放记录" followed by the shortcut in parentheses.
  if (!description.shortcut.isEmpty()) {
    tip = Translated(QT_TRANSLATE_NOOP("yz::ControlDescriptions", "%1（%2）"))
              .arg(tip, description.shortcut.toString(QKeySequence::NativeText));
  }
  return tip;
}

QString MenuItemText(const std::string& caption) {
  // Unique within each menu: the top level, and each sub-menu. A translation
  // places its own access key.
  static const std::map<std::string, char> keys = {
      {"置顶", 'T'},           {"搜索窗口置顶", 'S'},     {"播放窗口置顶", 'P'},
      {"播放模式", 'M'},       {"模式一(搜索名字)", '1'}, {"模式二(网址播放)", '2'},
      {"线路选择", 'L'},       {"默认", 'D'},             {"线路1", '1'},
      {"线路2", '2'},          {"线路3", '3'},            {"检查更新", 'U'},
      {"加入我们", 'J'},
  };
  auto it = keys.find(caption);
  // "检查更新" becomes "检查更新(&U)", where & marks the access key; a caption not in the table is looked
  // up as it stands.
  const std::string withKey = it == keys.end() ? caption : caption + "(&" + it->second + ")";
  // The marked text is the source looked up in the "yz::Menu" context, so the translations are
  // stored with the key already in place.
  return QCoreApplication::translate("yz::Menu", withKey.c_str());
}

QKeySequence PlayerFullScreenKey() { return QKeySequence(Qt::Key_F11); }
QKeySequence EscapeKey() { return QKeySequence(Qt::Key_Escape); }

}  // namespace yz
