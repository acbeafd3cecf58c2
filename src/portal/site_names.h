// The source sites the portal names by code, with the names the site list
// shows: one table for reading a site page and for asking for its episodes.
#pragma once

#include <array>

namespace yz {

struct SiteName {
  const char* code;
  const char* name;  // UTF-8; a site shown by its code has name == code
  bool exactCase;    // the code is recognised only in exactly this case
};

// In the order names are tested.
inline constexpr std::array<SiteName, 7> kSiteNames = {{
    {"qq", "腾讯", false},
    {"youku", "优酷", false},
    {"imgo", "芒果", false},
    {"qiyi", "爱奇艺", true},
    {"sohu", "搜狐", false},
    {"leshi", "乐视", false},
    {"levp", "levp", false},
}};

}  // namespace yz
