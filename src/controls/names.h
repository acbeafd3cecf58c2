// The controls of the main window and the player, named for what they are.
// The strings are the window definition's own names, which the control model
// keys on; every other folder spells a control through these constants, so a
// misspelt name fails to compile.
#pragma once

#include <array>

namespace yz::names {

// ---- title bar ----
inline constexpr char TitleBar[] = "图片框1";
inline constexpr char Logo[] = "图片框2";
inline constexpr char ProgramName[] = "透明标签1";
inline constexpr char SearchBox[] = "编辑框1";
inline constexpr char SearchButton[] = "图形按钮_搜索";
inline constexpr char HistoryButton[] = "图形按钮_历史记录";
inline constexpr char MenuButton[] = "图形按钮3";
inline constexpr char MinimiseButton[] = "图形按钮2";
inline constexpr char CloseButton[] = "图形按钮1";

// ---- left column: results and the history over them ----
inline constexpr char ResultsList[] = "超级列表框1";
inline constexpr char HistoryList[] = "超级列表框5";
inline constexpr char SearchLoading[] = "图片框_载入";

// ---- detail panel: the three links and the pages they turn ----
inline constexpr char InfoLink[] = "超级链接框_视频信息";
inline constexpr char EpisodesLink[] = "超级链接框_剧集";
inline constexpr char RecommendedLink[] = "超级链接框_推荐";
inline constexpr char LinkMarker[] = "标签_滑块";
inline constexpr char DetailPages[] = "选择夹1";

// ---- detail panel, page 0: the title's information ----
inline constexpr char Poster[] = "图片框_图片";
inline constexpr char CastLabel[] = "透明标签_演员";
inline constexpr char SynopsisLabel[] = "透明标签_简介";

// ---- detail panel, page 1: where to watch ----
inline constexpr char SiteList[] = "超级列表框2";
inline constexpr char EpisodeList[] = "超级列表框3";
inline constexpr char SourceList[] = "超级列表框4";  // movie sources or variety issues
inline constexpr char EpisodesLoading[] = "图片框_剧集";

// ---- detail panel, page 2: the catalogue ----
inline constexpr char CataloguePages[] = "高级选择夹1";
inline constexpr char HotSeriesList[] = "超级列表框_电视剧";
inline constexpr char NewMoviesList[] = "超级列表框_电影";
inline constexpr char HotVarietyList[] = "超级列表框_综艺";

// ---- hidden ----
inline constexpr char Canvas[] = "画板1";
inline constexpr char SeriesMarkerBox[] = "编辑框2";  // the opened series' marker
inline constexpr char VersionLabel[] = "标签1";       // our own version

// ---- the player ----
inline constexpr char PlayerView[] = "超文本浏览框1";

// ---- menu items, keyed by caption ----
namespace menu {
inline constexpr char StayOnTop[] = "置顶";
inline constexpr char SearchWindowOnTop[] = "搜索窗口置顶";
inline constexpr char PlayerOnTop[] = "播放窗口置顶";
inline constexpr char PlayMode[] = "播放模式";
inline constexpr char ModeSearch[] = "模式一(搜索名字)";
inline constexpr char ModeAddress[] = "模式二(网址播放)";
inline constexpr char LineChoice[] = "线路选择";
inline constexpr char LineDefault[] = "默认";
inline constexpr char Line1[] = "线路1";
inline constexpr char Line2[] = "线路2";
inline constexpr char Line3[] = "线路3";
inline constexpr char CheckUpdate[] = "检查更新";
inline constexpr char JoinUs[] = "加入我们";

// The two play modes and the four play lines, in menu order.
inline constexpr std::array<const char*, 2> PlayModes = {ModeSearch, ModeAddress};
inline constexpr std::array<const char*, 4> PlayLines = {LineDefault, Line1, Line2, Line3};
}  // namespace menu

}  // namespace yz::names
