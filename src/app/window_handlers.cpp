/*
 * Forwards each event of the window interface to the matching shell function, passing the Context
 * held by ShellHandlers. Nothing is filtered, reordered or changed on the way, so any behaviour
 * lies in the shell functions themselves.
 */
#include "app/window_handlers.h"

#include "core/shell.h"

namespace yz {

void ShellHandlers::Search() { StartSearch(ctx_); }
void ShellHandlers::LinkPressed(int page) { OnLinkPressed(ctx_, page); }
void ShellHandlers::SearchBoxPressed() { OnSearchBoxPressed(ctx_); }
void ShellHandlers::HistoryClicked() { OnHistoryButtonClicked(ctx_); }
void ShellHandlers::CloseClicked() { OnCloseButtonClicked(ctx_); }
void ShellHandlers::MinimiseClicked() { OnMinimiseButtonClicked(ctx_); }
// The caption and list name pass through as given; matching them against the window definition is
// left to the shell.
void ShellHandlers::MenuItemSelected(const std::string& caption) { OnMenuItemSelected(ctx_, caption); }
void ShellHandlers::ListPressed(const std::string& list) { OnListPressed(ctx_, list); }
void ShellHandlers::ListDoubleClicked(const std::string& list) { OnListDoubleClicked(ctx_, list); }
void ShellHandlers::InnerTabChanged(int index) { OnInnerTabChanged(ctx_, index); }
void ShellHandlers::FullScreenKeyPressed() { OnFullScreenKey(ctx_); }
void ShellHandlers::EscapePressed() { OnEscapeKey(ctx_); }

}  // namespace yz
