// What assistive tools (screen readers) see of the window's own widgets:
// a list is a list of rows, each named by what a sighted user reads on it and
// none of its hidden columns; a hyperlink label is a link that can be pressed;
// the inner tab strip is a tab list with its own name and its tabs.
#pragma once

namespace yz {

// Installs the interfaces for ListView, LinkLabel and TabStrip; once per
// process, before the first of them is asked for.
void InstallAccessibleInterfaces();

}  // namespace yz
