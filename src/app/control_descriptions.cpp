#include "controls/names.h"
#include "app/control_descriptions.h"

#include <map>

#include "app/qt_text.h"

namespace yz {

const std::vector<ControlDescription>& ClickableControls() {
  static const std::vector<ControlDescription> controls = {
      {names::SearchBox, QStringLiteral("搜索框"), QStringLiteral("输入片名后按回车搜索"),
       QKeySequence(Qt::CTRL | Qt::Key_F)},
      {names::SearchButton, QStringLiteral("搜索"), {}, {}},
      {names::HistoryButton, QStringLiteral("播放记录"), QStringLiteral("显示或隐藏播放记录"),
       QKeySequence(Qt::CTRL | Qt::Key_H)},
      {names::MenuButton, QStringLiteral("菜单"), {}, {}},
      {names::MinimiseButton, QStringLiteral("最小化"), {}, {}},
      {names::CloseButton, QStringLiteral("关闭"), QStringLiteral("退出程序"), QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {names::HistoryList, QStringLiteral("播放记录列表"), {}, {}},
      {names::ResultsList, QStringLiteral("搜索结果"), QStringLiteral("单击看介绍，双击或回车打开"), {}},
      {names::InfoLink, QStringLiteral("视频介绍"), {}, QKeySequence(Qt::CTRL | Qt::Key_1)},
      {names::EpisodesLink, QStringLiteral("视频剧集"), {}, QKeySequence(Qt::CTRL | Qt::Key_2)},
      {names::RecommendedLink, QStringLiteral("推荐"), {}, QKeySequence(Qt::CTRL | Qt::Key_3)},
      {names::SiteList, QStringLiteral("视频来源"), QStringLiteral("双击或回车列出剧集"), {}},
      {names::EpisodeList, QStringLiteral("剧集"), QStringLiteral("双击或回车播放"), {}},
      {names::SourceList, QStringLiteral("播放列表"), QStringLiteral("双击或回车播放"), {}},
      {names::CataloguePages, QStringLiteral("推荐分类"), QStringLiteral("左右方向键切换"), {}},
      {names::HotSeriesList, QStringLiteral("热播电视剧"), QStringLiteral("单击看介绍，双击或回车打开"), {}},
      {names::NewMoviesList, QStringLiteral("最新电影"), QStringLiteral("单击看介绍，双击或回车打开"), {}},
      {names::HotVarietyList, QStringLiteral("热播综艺"), QStringLiteral("单击看介绍，双击或回车打开"), {}},
  };
  return controls;
}

QString ToolTipFor(const ControlDescription& description) {
  QString tip = description.name;
  if (!description.hint.isEmpty()) tip += QStringLiteral("：") + description.hint;
  if (!description.shortcut.isEmpty()) {
    tip += QStringLiteral("（") + description.shortcut.toString(QKeySequence::NativeText) +
           QStringLiteral("）");
  }
  return tip;
}

QString MenuItemText(const std::string& caption) {
  // Unique within each menu: the top level, and each sub-menu.
  static const std::map<std::string, char> keys = {
      {"置顶", 'T'},           {"搜索窗口置顶", 'S'},     {"播放窗口置顶", 'P'},
      {"播放模式", 'M'},       {"模式一(搜索名字)", '1'}, {"模式二(网址播放)", '2'},
      {"线路选择", 'L'},       {"默认", 'D'},             {"线路1", '1'},
      {"线路2", '2'},          {"线路3", '3'},            {"检查更新", 'U'},
      {"加入我们", 'J'},
  };
  QString text = FromUtf8(caption);
  auto it = keys.find(caption);
  if (it == keys.end()) return text;
  return text + QStringLiteral("(&") + QChar::fromLatin1(it->second) + QLatin1Char(')');
}

QKeySequence PlayerFullScreenKey() { return QKeySequence(Qt::Key_F11); }
QKeySequence EscapeKey() { return QKeySequence(Qt::Key_Escape); }

}  // namespace yz
