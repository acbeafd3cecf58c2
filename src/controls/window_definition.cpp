/*
 * Describes the main window as data: the window, every control, and the menu as flat entries of a
 * name and a number. Each control is built once, on first use, by `BuildControls`, from plain
 * geometry (`Control`) with text and colours added by `Styled` or `List`. Callers look controls up
 * by name through `FindControlDef`. `page` is -1 for every control whose parent is not a tab
 * control. Otherwise it is an index into the parent's `pages`.
 */
#include "controls/window_definition.h"

#include <algorithm>

#include "build_info.h"
#include "controls/names.h"

namespace yz {
namespace {

using K = ControlKind;

// Fills only name, kind, parent, tab page, geometry and visibility. Every other field keeps its
// value-initialised default until `Styled`, `List` or a direct assignment sets it.
ControlDef Control(std::string name, K kind, std::string parent, int page, int left, int top,
                   int width, int height, bool visible) {
  ControlDef d{};
  d.name = std::move(name);
  d.kind = kind;
  d.parent = std::move(parent);
  d.page = page;
  d.left = left;
  d.top = top;
  d.width = width;
  d.height = height;
  d.visible = visible;
  return d;
}

// Takes the definition by value and returns it, so calls nest around `Control(...)` without a
// named temporary.
ControlDef Styled(ControlDef d, std::string text, std::uint32_t colour, std::uint32_t background,
                  int fontPx, bool bold) {
  d.text = std::move(text);
  d.textColour = colour;
  d.background = background;
  d.fontPx = fontPx;
  d.bold = bold;
  return d;
}

ControlDef List(ControlDef d, std::vector<ColumnDef> columns, std::uint32_t colour,
                std::uint32_t background, int fontPx, bool bold) {
  // A list carries no text of its own, so `Styled` gets an empty string here and only the columns
  // are added.
  d = Styled(std::move(d), "", colour, background, fontPx, bold);
  d.columns = std::move(columns);
  return d;
}

// The order of pushes is the order of the returned vector. `FindControlDef` returns the first
// match, so a repeated name would hide its later entries.
std::vector<ControlDef> BuildControls() {
  constexpr std::uint32_t kBody = 0x2B2D33;
  constexpr std::uint32_t kTitle = 0x383A42;
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  constexpr std::uint32_t kGrey = 0xC0C0C0;
  constexpr std::uint32_t kLight = 0xECECEC;
  
  std::vector<ControlDef> c;
  // The title bar has no parent, and the next eight controls are placed relative to it through
  // `names::TitleBar`.
  auto titleBar = Control(names::TitleBar, K::PictureBox, "", -1, 0, 0, 555, 32, true);
  titleBar.background = kTitle;
  c.push_back(titleBar);
  c.push_back(Control(names::Logo, K::PictureBox, names::TitleBar, -1, 6, 1, 32, 31, true));
  c.push_back(Styled(Control(names::ProgramName, K::TransparentLabel, names::TitleBar, -1, 44, 6, 60, 24, true),
                     "影舟", kWhite, kNoColour, 14, true));
  c.push_back(Styled(Control(names::SearchBox, K::EditBox, names::TitleBar, -1, 176, 5, 176, 19, true),
                     "白夜追凶", kWhite, 0x646870, 12, true));
  c.push_back(Control(names::SearchButton, K::PictureButton, names::TitleBar, -1, 328, 5, 32, 25, true));
  c.push_back(Control(names::HistoryButton, K::PictureButton, names::TitleBar, -1, 423, 2, 22, 24, true));
  c.push_back(Control(names::MenuButton, K::PictureButton, names::TitleBar, -1, 457, 3, 25, 24, true));
  c.push_back(Control(names::MinimiseButton, K::PictureButton, names::TitleBar, -1, 495, 4, 20, 24, true));
  c.push_back(Control(names::CloseButton, K::PictureButton, names::TitleBar, -1, 518, 2, 24, 24, true));

  c.push_back(List(Control(names::ResultsList, K::ListView, "", -1, 2, 34, 270, 367, true),
                   {{"", 100}, {"", 150}, {"图片", 0}, {"dz", 0}, {"编号", 0}, {"名", 0}}, kGrey, kBody,
                   12, false));
  c.push_back(List(Control(names::HistoryList, K::ListView, "", -1, 2, 34, 155, 176, false),
                   {{"", 0}, {"", 150, true}, {"", 0}}, kWhite, 0x000000, 12, true));

  // The three links sit side by side at 274, 368 and 462, each 94 wide (274 + 94 = 368, 368 + 94 =
  // 462). Their order matches the page indices `SelectPage` uses.
  c.push_back(Styled(Control(names::InfoLink, K::HyperlinkLabel, "", -1, 274, 35, 94, 22, true),
                     "视频介绍", kWhite, 0x373842, 14, true));
  c.push_back(Styled(Control(names::EpisodesLink, K::HyperlinkLabel, "", -1, 368, 35, 94, 22, true),
                     "视频剧集", kWhite, kTitle, 14, true));
  c.push_back(Styled(Control(names::RecommendedLink, K::HyperlinkLabel, "", -1, 462, 35, 94, 22, true),
                     "推荐", kWhite, kTitle, 14, true));
  // The marker starts under the first link: same left (274) and width (94), top 57 = 35 + 22, just
  // below the links. `SelectPage` only changes its left, to 368 for page 1.
  auto slider = Control(names::LinkMarker, K::Label, "", -1, 274, 57, 94, 2, true);
  slider.background = 0xFF0000;
  c.push_back(slider);

  // Starts at top 61, under the marker, which ends at 57 + 2 = 59.
  auto tabs = Control(names::DetailPages, K::TabControl, "", -1, 274, 61, 280, 355, true);
  tabs.background = kBody;
  // Three pages, indexed 0 to 2, the same range `SelectPage` accepts.
  tabs.pages = {"视频信息", "剧集", "推荐"};
  c.push_back(tabs);

  // The page numbers of these children index `tabs.pages`: 0 for the poster and the two labels, 1
  // for the lists and the loading picture, 2 for the nested tab control.
  c.push_back(Control(names::Poster, K::PictureBox, names::DetailPages, 0, 92, 4, 90, 120, true));
  c.push_back(Styled(Control(names::CastLabel, K::TransparentLabel, names::DetailPages, 0, 45, 127, 182, 32, true), "",
                     kGrey, kNoColour, 12, false));
  c.push_back(Styled(Control(names::SynopsisLabel, K::TransparentLabel, names::DetailPages, 0, 16, 161, 240, 179, true), "",
                     kGrey, kNoColour, 12, false));

  c.push_back(List(Control(names::SiteList, K::ListView, names::DetailPages, 1, 1, 2, 74, 304, false),
                   {{"", 0}, {"视频来源：", 70, true}}, 0xFF0000, kBody, 14, true));
  c.push_back(List(Control(names::EpisodeList, K::ListView, names::DetailPages, 1, 72, 2, 205, 304, false),
                   {{"", 0}, {"", 180, true}, {"url", 0}}, kLight, kBody, 12, false));
  c.push_back(List(Control(names::SourceList, K::ListView, names::DetailPages, 1, 1, 2, 275, 319, false),
                   {{"", 0}, {"ming", 257, true}, {"url", 0}}, kLight, kBody, 12, false));
  c.push_back(Control(names::EpisodesLoading, K::PictureBox, names::DetailPages, 1, 118, 99, 40, 40, false));

  // A tab control inside page 2 of `DetailPages`; its own three pages hold the three catalogue
  // lists below, at indices 0, 1 and 2.
  auto inner = Styled(Control(names::CataloguePages, K::TabControl, names::DetailPages, 2, 6, -1, 272, 315, true), "", kWhite,
                      kBody, 12, true);
  inner.pages = {"  热播电视剧    ", "  最新电影    ", "   热播综艺     "};
  c.push_back(inner);
  c.push_back(List(Control(names::HotSeriesList, K::ListView, names::CataloguePages, 0, 0, 23, 272, 304, true),
                   {{"", 245}, {"", 0}, {"", 0}, {"", 0}}, kGrey, kBody, 12, true));
  c.push_back(List(Control(names::NewMoviesList, K::ListView, names::CataloguePages, 1, 0, 23, 272, 304, true),
                   {{"", 245}, {"", 0}, {"", 0}, {"", 0}}, kGrey, kBody, 12, true));
  c.push_back(List(Control(names::HotVarietyList, K::ListView, names::CataloguePages, 2, 0, 23, 272, 304, true),
                   {{"", 245}, {"", 0}, {"", 0}}, kGrey, kBody, 12, true));

  // The controls from here on start hidden and have no parent.
  c.push_back(Control(names::SearchLoading, K::PictureBox, "", -1, 192, 152, 40, 32, false));
  c.push_back(Control(names::Canvas, K::Canvas, "", -1, 344, 136, 90, 120, false));
  c.push_back(Control(names::SeriesMarkerBox, K::EditBox, "", -1, 104, 280, 96, 24, false));
  // The label's text is the build's version string, fixed when the definitions are built.
  c.push_back(Styled(Control(names::VersionLabel, K::Label, "", -1, 64, 360, 144, 32, false), build::kVersion, kWhite,
                     kNoColour, 12, false));
  return c;
}

}  // namespace

const WindowDef& MainWindowDef() {
  // A function-local static, so every call returns the same default-constructed definition.
  static const WindowDef def{};
  return def;
}

const std::vector<ControlDef>& MainWindowControls() {
  // Built on the first call only; the language makes that first initialisation happen once even
  // when threads race. The vector is never changed afterwards, so pointers into it stay valid.
  static const std::vector<ControlDef> controls = BuildControls();
  return controls;
}

const std::vector<MenuItemDef>& MainWindowMenu() {
  // The number is 1 for each separator "-" and for each entry that is followed by entries at 2.
  static const std::vector<MenuItemDef> menu = {
      {names::menu::StayOnTop, 1},          {names::menu::SearchWindowOnTop, 2}, {names::menu::PlayerOnTop, 2}, {"-", 1},
      {names::menu::PlayMode, 1},      {names::menu::ModeSearch, 2}, {names::menu::ModeAddress, 2}, {"-", 1},
      {names::menu::LineChoice, 1},      {names::menu::LineDefault, 2},         {names::menu::Line1, 2},        {names::menu::Line2, 2},
      {names::menu::Line3, 2},         {"-", 1},            {names::menu::CheckUpdate, 1},     {names::menu::JoinUs, 1},
  };
  return menu;
}

const ControlDef* FindControlDef(const std::string& name) {
  const auto& all = MainWindowControls();
  auto it = std::find_if(all.begin(), all.end(), [&](const ControlDef& d) { return d.name == name; });
  // Null when no control has the name; otherwise it points into the static vector from
  // `MainWindowControls`.
  return it == all.end() ? nullptr : &*it;
}

}  // namespace yz
